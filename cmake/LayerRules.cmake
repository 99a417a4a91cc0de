# Records the layer list of cmake/Layers.cmake as global properties, for the
# build (kestrow_build_layers in Kestrow.cmake) and for the include check
# (CheckLayers.cmake, run in script mode). Refuses a list whose links point
# at a later layer, an unknown library of ours, or are out of layer order.
#
#   KESTROW_LAYERS                  the folders, lowest first
#   KESTROW_LAYER_TARGET_<folder>   its library
#   KESTROW_LAYER_LINKS_<folder>    what it links, ours and third-party
#   KESTROW_LAYER_CLIENT_<folder>   ON for a client-only layer
#   KESTROW_LAYER_PARTS_<folder>    its client parts (subfolders)
#   KESTROW_LAYER_PART_LINKS_<part> the extra links of a client part
#   KESTROW_LAYER_INDEX_<library>   its place in the list

# Each of our links names an earlier layer, the nearest first, so that the
# list itself shows the order and a static link resolves in one pass.
function(kestrow_layer_check_links who first_allowed)
  set(last ${first_allowed})
  foreach(link ${ARGN})
    if(NOT link MATCHES "^kestrow_")
      continue()
    endif()
    get_property(index GLOBAL PROPERTY KESTROW_LAYER_INDEX_${link})
    if(index STREQUAL "")
      message(FATAL_ERROR "Layers: ${who} links ${link}, which is no earlier layer")
    endif()
    if(NOT index LESS last)
      message(FATAL_ERROR "Layers: ${who} links ${link} out of layer order (nearest first)")
    endif()
    set(last ${index})
  endforeach()
endfunction()

function(kestrow_layer folder target)
  set(links ${ARGN})
  set(client OFF)
  if("${ARGV2}" STREQUAL "CLIENT")
    set(client ON)
    list(REMOVE_AT links 0)
  endif()
  get_property(layers GLOBAL PROPERTY KESTROW_LAYERS)
  if(folder IN_LIST layers)
    message(FATAL_ERROR "Layers: ${folder} is listed twice")
  endif()
  list(LENGTH layers index)
  kestrow_layer_check_links(${target} ${index} ${links})
  set_property(GLOBAL APPEND PROPERTY KESTROW_LAYERS ${folder})
  set_property(GLOBAL PROPERTY KESTROW_LAYER_TARGET_${folder} ${target})
  set_property(GLOBAL PROPERTY KESTROW_LAYER_LINKS_${folder} "${links}")
  set_property(GLOBAL PROPERTY KESTROW_LAYER_CLIENT_${folder} ${client})
  set_property(GLOBAL PROPERTY KESTROW_LAYER_INDEX_${target} ${index})
endfunction()

# A client part belongs to the layer listed last, whose folder holds it.
function(kestrow_layer_client_part folder)
  get_property(layers GLOBAL PROPERTY KESTROW_LAYERS)
  list(GET layers -1 owner)
  if(NOT folder MATCHES "^${owner}/")
    message(FATAL_ERROR "Layers: the part ${folder} is not inside ${owner}")
  endif()
  list(LENGTH layers index)
  kestrow_layer_check_links(${folder} ${index} ${ARGN})
  set_property(GLOBAL APPEND PROPERTY KESTROW_LAYER_PARTS_${owner} ${folder})
  set_property(GLOBAL PROPERTY KESTROW_LAYER_PART_LINKS_${folder} "${ARGN}")
endfunction()

# The layer folder that holds `folder` (itself included), the longest match;
# empty when none does.
function(kestrow_layer_of folder out)
  get_property(layers GLOBAL PROPERTY KESTROW_LAYERS)
  set(best "")
  foreach(layer ${layers})
    string(LENGTH "${layer}" length)
    string(LENGTH "${best}" best_length)
    if((folder STREQUAL layer OR folder MATCHES "^${layer}/") AND length GREATER best_length)
      set(best ${layer})
    endif()
  endforeach()
  set(${out} "${best}" PARENT_SCOPE)
endfunction()
