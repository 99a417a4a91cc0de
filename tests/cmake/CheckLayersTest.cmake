# Runs the layer check on a planted tree and expects exactly its faults: a
# back-include, an include across to a library not linked, an include of a
# higher platform library and a folder in no layer; the allowed includes, a
# client part's links and an include written only in a comment pass.
#
#   cmake -DCHECK=<cmake/CheckLayers.cmake> -DPLANTED=<planted/src> -P CheckLayersTest.cmake
execute_process(COMMAND ${CMAKE_COMMAND} -DKESTROW_SOURCE=${PLANTED} -P ${CHECK}
  RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE err)
set(out "${out}${err}")
if(result EQUAL 0)
  message(FATAL_ERROR "the check passed a tree with planted faults:\n${out}")
endif()
set(expected
  "src/items/Planted.h includes \"player/Player.h\": player is a higher layer than items"
  "src/items/Across.h includes \"platform/metrics/MetricBoard.h\": platform/metrics is a layer that items does not link"
  "src/platform/physics/Planted.h includes \"platform/render/Camera.h\": platform/render is a higher layer than platform/physics"
  "src/stray/Stray.h is in no layer's folder"
  "Layers: 4 problem(s) in 7 files")
foreach(line ${expected})
  string(FIND "${out}" "${line}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "missing from the check's report: ${line}\n--- report:\n${out}")
  endif()
endforeach()
foreach(allowed Allowed Commented)
  string(FIND "${out}" "${allowed}" at)
  if(NOT at EQUAL -1)
    message(FATAL_ERROR "the check refused an allowed include (${allowed}):\n${out}")
  endif()
endforeach()
