# Checks that no file of the source tree includes a header of a layer it may
# not see: its own layer and the layers its library reaches through the links
# of cmake/Layers.cmake are allowed, nothing else (a higher layer, or a layer
# beside it that it does not link). A file in no layer's folder is refused
# too, so a new folder has to take its place in the list.
#
#   cmake -DKESTROW_SOURCE=<src folder> -P cmake/CheckLayers.cmake
#
# Only includes in double quotes whose folder is a layer's are looked at; the
# system and third-party headers are no layer's. Client-only layers count
# like the others: the check reads the sources, not a build.
cmake_minimum_required(VERSION 3.25)
include(${CMAKE_CURRENT_LIST_DIR}/Layers.cmake)

if(NOT KESTROW_SOURCE)
  get_filename_component(KESTROW_SOURCE ${CMAKE_CURRENT_LIST_DIR}/../src ABSOLUTE)
endif()
if(NOT IS_DIRECTORY ${KESTROW_SOURCE})
  message(FATAL_ERROR "Layers: no source folder ${KESTROW_SOURCE}")
endif()

get_property(layers GLOBAL PROPERTY KESTROW_LAYERS)
foreach(folder ${layers})
  get_property(target GLOBAL PROPERTY KESTROW_LAYER_TARGET_${folder})
  set(folder_of_${target} ${folder})
endforeach()

# What a layer may see: itself and, through its links and its parts' links,
# every layer below that it reaches.
function(kestrow_layer_sees folder out)
  set(seen ${folder})
  set(queue ${folder})
  while(queue)
    list(POP_FRONT queue current)
    get_property(links GLOBAL PROPERTY KESTROW_LAYER_LINKS_${current})
    get_property(parts GLOBAL PROPERTY KESTROW_LAYER_PARTS_${current})
    foreach(part ${parts})
      get_property(part_links GLOBAL PROPERTY KESTROW_LAYER_PART_LINKS_${part})
      list(APPEND links ${part_links})
    endforeach()
    foreach(link ${links})
      if(link MATCHES "^kestrow_" AND NOT folder_of_${link} IN_LIST seen)
        list(APPEND seen ${folder_of_${link}})
        list(APPEND queue ${folder_of_${link}})
      endif()
    endforeach()
  endwhile()
  set(${out} "${seen}" PARENT_SCOPE)
endfunction()

foreach(folder ${layers})
  kestrow_layer_sees(${folder} sees_${folder})
endforeach()

# The layer of a folder, looked up once per folder.
macro(kestrow_cached_layer_of dir out)
  if(NOT DEFINED layer_cache_${dir})
    kestrow_layer_of("${dir}" layer_cache_${dir})
  endif()
  set(${out} "${layer_cache_${dir}}")
endmacro()

get_filename_component(shown_root ${KESTROW_SOURCE} DIRECTORY)
file(GLOB_RECURSE files RELATIVE ${KESTROW_SOURCE} ${KESTROW_SOURCE}/*.h ${KESTROW_SOURCE}/*.hpp
  ${KESTROW_SOURCE}/*.cpp ${KESTROW_SOURCE}/*.inl)
list(SORT files)
set(problems "")
foreach(file ${files})
  file(RELATIVE_PATH shown ${shown_root} ${KESTROW_SOURCE}/${file})
  get_filename_component(dir ${file} DIRECTORY)
  kestrow_cached_layer_of("${dir}" own)
  if(own STREQUAL "")
    list(APPEND problems "${shown} is in no layer's folder (cmake/Layers.cmake)")
    continue()
  endif()
  file(STRINGS ${KESTROW_SOURCE}/${file} lines REGEX "^[ \t]*#[ \t]*include[ \t]*\"[^\"]+\"")
  foreach(line ${lines})
    string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*\"([^\"]+)\".*$" "\\1" header "${line}")
    get_filename_component(header_dir ${header} DIRECTORY)
    kestrow_cached_layer_of("${header_dir}" theirs)
    if(theirs STREQUAL "" OR theirs IN_LIST sees_${own})
      continue()
    endif()
    get_property(target_own GLOBAL PROPERTY KESTROW_LAYER_TARGET_${own})
    get_property(target_theirs GLOBAL PROPERTY KESTROW_LAYER_TARGET_${theirs})
    get_property(index_own GLOBAL PROPERTY KESTROW_LAYER_INDEX_${target_own})
    get_property(index_theirs GLOBAL PROPERTY KESTROW_LAYER_INDEX_${target_theirs})
    if(index_theirs GREATER index_own)
      set(why "a higher layer than ${own}")
    else()
      set(why "a layer that ${own} does not link")
    endif()
    list(APPEND problems "${shown} includes \"${header}\": ${theirs} is ${why}")
  endforeach()
endforeach()

list(LENGTH files checked)
if(problems)
  list(LENGTH problems count)
  foreach(problem ${problems})
    message("${problem}")
  endforeach()
  message(FATAL_ERROR "Layers: ${count} problem(s) in ${checked} files; "
    "cmake/Layers.cmake has the order")
endif()
message("Layers: ${checked} files, every include within the layers it may see")
