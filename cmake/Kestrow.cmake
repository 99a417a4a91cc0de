# Helpers shared by every target of the project.

function(kestrow_warnings)
  add_compile_options(-Wall -Wextra -Wpedantic -Werror -Wno-unused-parameter)
endfunction()

function(kestrow_sanitizers)
  set(flags -fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  if(KESTROW_FUZZ)
    list(APPEND flags -fsanitize=fuzzer-no-link)
  endif()
  add_compile_options(${flags})
  add_link_options(-fsanitize=address,undefined)
endfunction()

# kestrow_library(name folder deps...): a static library of every source in the folder.
# Components and item kinds register themselves from static objects, so every
# executable links our libraries whole (kestrow_link) and nothing is dropped.
function(kestrow_library name folder)
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${folder}/*.cpp)
  list(FILTER sources EXCLUDE REGEX "/main\\.cpp$")
  set(deps ${ARGN})
  if(sources)
    add_library(${name} STATIC ${sources})
    # Batches of sources compile as one unit, so the heavy library headers are
    # parsed and their inline code generated once per batch, not once per file.
    # Names in anonymous namespaces therefore have to be unique per folder.
    set_target_properties(${name} PROPERTIES UNITY_BUILD ${KESTROW_UNITY} UNITY_BUILD_BATCH_SIZE 8)
    target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR}/src)
    target_link_libraries(${name} PUBLIC ${deps})
  else()
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${CMAKE_SOURCE_DIR}/src)
    target_link_libraries(${name} INTERFACE ${deps})
  endif()
  kestrow_keep_ours(ours ${deps})
  set_property(GLOBAL PROPERTY KESTROW_DEPS_${name} "${ours}")
endfunction()

# Collects a library and all of our libraries below it, each once, every
# library before the ones it depends on. Whole archives must not repeat, so the
# order has to satisfy every dependency without CMake listing a library twice.
function(kestrow_visit lib)
  get_property(done GLOBAL PROPERTY KESTROW_VISITED)
  if(lib IN_LIST done)
    return()
  endif()
  set_property(GLOBAL APPEND PROPERTY KESTROW_VISITED ${lib})
  get_property(deps GLOBAL PROPERTY KESTROW_DEPS_${lib})
  foreach(dep ${deps})
    kestrow_visit(${dep})
  endforeach()
  set_property(GLOBAL APPEND PROPERTY KESTROW_POSTORDER ${lib})
endfunction()

function(kestrow_closure out)
  set_property(GLOBAL PROPERTY KESTROW_VISITED "")
  set_property(GLOBAL PROPERTY KESTROW_POSTORDER "")
  foreach(lib ${ARGN})
    kestrow_visit(${lib})
  endforeach()
  get_property(order GLOBAL PROPERTY KESTROW_POSTORDER)
  list(REVERSE order)
  set(${out} ${order} PARENT_SCOPE)
endfunction()

# kestrow_link(target libs...): links our libraries whole, third-party ones as usual.
# The override makes every occurrence of our libraries whole, including the ones
# that arrive through another library's own dependencies.
function(kestrow_link target)
  kestrow_closure(libs ${ARGN})
  set(whole "")
  foreach(lib ${libs})
    get_target_property(kind ${lib} TYPE)
    if(kind STREQUAL "STATIC_LIBRARY")
      list(APPEND whole ${lib})
      target_link_libraries(${target} PRIVATE "$<LINK_LIBRARY:WHOLE_ARCHIVE,${lib}>")
    else()
      target_link_libraries(${target} PRIVATE ${lib})
    endif()
  endforeach()
  if(whole)
    list(JOIN whole "," joined)
    set_property(TARGET ${target} PROPERTY LINK_LIBRARY_OVERRIDE "WHOLE_ARCHIVE,${joined}")
  endif()
endfunction()

# kestrow_tests(name folder libs...): one GoogleTest executable for a test folder,
# each test case its own ctest entry so that ctest can run them in parallel.
function(kestrow_tests name folder)
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${folder}/*.cpp)
  if(NOT sources)
    return()
  endif()
  add_executable(${name} ${sources})
  kestrow_link(${name} ${ARGN})
  target_link_libraries(${name} PRIVATE GTest::gtest GTest::gmock GTest::gtest_main)
  # Test files compile in small batches too, over a precompiled test framework.
  # A file whose local names clash with another's in its folder is listed in
  # KESTROW_UNITY_SKIP and compiles on its own.
  if(KESTROW_UNITY)
    set_target_properties(${name} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE 6)
    target_precompile_headers(${name} PRIVATE <gtest/gtest.h> <gmock/gmock.h>
      <nlohmann/json.hpp> <string> <vector> <map> <memory> <functional> <algorithm>)
  endif()
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR}/tests)
  # A world without a data folder of its own writes into the user's; tests get one
  # of the build tree's instead, so no test run touches a player's settings.
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60
    PROPERTIES ENVIRONMENT "KESTROW_QUIET_LOG=1;XDG_DATA_HOME=${CMAKE_BINARY_DIR}/test-data-home"
    TIMEOUT 300)
endfunction()

# kestrow_system_include(target dirs...): third-party headers for a library and
# its users, whether the folder has sources yet or not.
function(kestrow_system_include target)
  get_target_property(kind ${target} TYPE)
  if(kind STREQUAL "INTERFACE_LIBRARY")
    target_include_directories(${target} SYSTEM INTERFACE ${ARGN})
  else()
    target_include_directories(${target} SYSTEM PUBLIC ${ARGN})
  endif()
endfunction()

# kestrow_without_subfolder(target folder): leaves a subfolder's sources out of
# a folder's library (the subfolder builds a library of its own, or none).
function(kestrow_without_subfolder target folder)
  get_target_property(sources ${target} SOURCES)
  if(NOT sources)
    return()
  endif()
  list(FILTER sources EXCLUDE REGEX "^${CMAKE_SOURCE_DIR}/${folder}/")
  set_property(TARGET ${target} PROPERTY SOURCES ${sources})
endfunction()

# kestrow_build_layers(): one library per layer of cmake/Layers.cmake, in its
# order. A client-only layer is left out of a server-only build, and so are
# the sources of a client part.
function(kestrow_build_layers)
  get_property(layers GLOBAL PROPERTY KESTROW_LAYERS)
  set(built "")
  foreach(folder ${layers})
    get_property(target GLOBAL PROPERTY KESTROW_LAYER_TARGET_${folder})
    get_property(links GLOBAL PROPERTY KESTROW_LAYER_LINKS_${folder})
    get_property(client GLOBAL PROPERTY KESTROW_LAYER_CLIENT_${folder})
    kestrow_layer_outer(${folder} "${built}" outer)
    if(outer)
      get_property(outer_target GLOBAL PROPERTY KESTROW_LAYER_TARGET_${outer})
      kestrow_without_subfolder(${outer_target} src/${folder})
    endif()
    if(client AND NOT KESTROW_CLIENT)
      continue()
    endif()
    kestrow_library(${target} src/${folder} ${links})
    list(APPEND built ${folder})
    get_property(parts GLOBAL PROPERTY KESTROW_LAYER_PARTS_${folder})
    foreach(part ${parts})
      if(KESTROW_CLIENT)
        get_property(part_links GLOBAL PROPERTY KESTROW_LAYER_PART_LINKS_${part})
        target_link_libraries(${target} PUBLIC ${part_links})
        kestrow_keep_ours(ours ${part_links})
        set_property(GLOBAL APPEND PROPERTY KESTROW_DEPS_${target} ${ours})
      else()
        kestrow_without_subfolder(${target} src/${part})
      endif()
    endforeach()
  endforeach()
endfunction()

# The nearest built layer whose folder holds `folder`, other than itself.
function(kestrow_layer_outer folder built out)
  set(best "")
  foreach(layer ${built})
    string(LENGTH "${layer}" length)
    string(LENGTH "${best}" best_length)
    if(folder MATCHES "^${layer}/" AND length GREATER best_length)
      set(best ${layer})
    endif()
  endforeach()
  set(${out} "${best}" PARENT_SCOPE)
endfunction()

function(kestrow_keep_ours out)
  set(ours "")
  foreach(dep ${ARGN})
    if(dep MATCHES "^kestrow_")
      list(APPEND ours ${dep})
    endif()
  endforeach()
  set(${out} "${ours}" PARENT_SCOPE)
endfunction()
