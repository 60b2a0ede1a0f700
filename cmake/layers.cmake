# The phone's layers, bottom up, and the rule that keeps them apart: a layer's sources see
# the platform's headers (phone/include) and the headers of the layers it uses, nothing else.
#
# Each layer is an object library with an include folder of its own in the build tree,
# layers/NAME, made at configure time: it holds a link phone/LAYER -> the layer's source
# folder for the layer itself and for each layer it uses, and no library is given the
# repository's root. So `#include "phone/user/windows.h"` in a kernel source finds no such
# file, and the build stops. A layer may use only layers below it (phone_layer refuses
# anything else), and its PRIVATE link dependencies say the same as its include folder.
# Includes are written from the root ("phone/kernel/utf.h"), never with "..".
#
# The layers' objects make up one static library, `phone`, that the executables hosting
# the phone hold whole (program_host in CMakeLists.txt).

set(PHONE_LAYERS kernel gdi user controls shell programs device)
set(PHONE_LAYER_INCLUDES ${CMAKE_BINARY_DIR}/layers)

# stage_includes(NAME ENTRY...): the include folder layers/NAME, with a link for each ENTRY,
# a folder or a single header named from the repository's root. The folder is made afresh at
# each configure (the removal takes the links, never what they point to).
function(stage_includes name)
  set(dir ${PHONE_LAYER_INCLUDES}/${name})
  file(REMOVE_RECURSE ${dir})
  file(MAKE_DIRECTORY ${dir})
  foreach(entry ${ARGN})
    if(NOT EXISTS ${CMAKE_SOURCE_DIR}/${entry})
      message(FATAL_ERROR "stage_includes(${name}): ${entry} does not exist")
    endif()
    get_filename_component(parent ${dir}/${entry} DIRECTORY)
    file(MAKE_DIRECTORY ${parent})
    file(CREATE_LINK ${CMAKE_SOURCE_DIR}/${entry} ${dir}/${entry} SYMBOLIC)
  endforeach()
endfunction()

# Gives TARGET the include folder layers/NAME and the platform's headers, and nothing else.
function(use_staged_includes target name)
  target_include_directories(${target} PRIVATE ${PHONE_LAYER_INCLUDES}/${name} ${CMAKE_SOURCE_DIR}/phone/include)
endfunction()

# phone_layer(NAME [USES LAYER...] [SOURCES ...]): the object library phone_NAME made of
# phone/NAME/**.cpp (tests and the files the caller adds to EXCLUDE aside) and SOURCES.
function(phone_layer name)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "" "USES;SOURCES;EXCLUDE")
  list(FIND PHONE_LAYERS ${name} level)
  if(level EQUAL -1)
    message(FATAL_ERROR "phone_layer: ${name} is not one of the layers (${PHONE_LAYERS})")
  endif()
  set(entries phone/${name})
  foreach(used ${arg_USES})
    list(FIND PHONE_LAYERS ${used} used_level)
    if(used_level EQUAL -1 OR NOT used_level LESS level)
      message(FATAL_ERROR "phone_layer: ${name} may use only the layers below it, not ${used}")
    endif()
    list(APPEND entries phone/${used})
  endforeach()
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/phone/${name}/*.cpp)
  list(FILTER sources EXCLUDE REGEX "_test\\.cpp$")
  foreach(excluded ${arg_EXCLUDE})
    list(REMOVE_ITEM sources ${CMAKE_SOURCE_DIR}/${excluded})
  endforeach()
  add_library(phone_${name} OBJECT ${sources} ${arg_SOURCES})
  stage_includes(${name} ${entries})
  use_staged_includes(phone_${name} ${name})
  foreach(used ${arg_USES})
    target_link_libraries(phone_${name} PRIVATE phone_${used})
  endforeach()
endfunction()

# layer_include_check(NAME LIBRARY HEADER missing|found): a CTest test layer_includes.NAME
# that compiles cmake/layer_probe.cpp including HEADER with LIBRARY's include folders,
# definitions and options (cmake/layer_check.cmake). The probe is built only by the test.
function(layer_include_check name library header expect)
  set(probe layer_probe_${name})
  add_library(${probe} OBJECT EXCLUDE_FROM_ALL ${CMAKE_SOURCE_DIR}/cmake/layer_probe.cpp)
  target_include_directories(${probe} PRIVATE $<TARGET_PROPERTY:${library},INCLUDE_DIRECTORIES>)
  target_compile_definitions(${probe} PRIVATE $<TARGET_PROPERTY:${library},COMPILE_DEFINITIONS>
                                              LAYER_PROBE_HEADER="${header}")
  target_compile_options(${probe} PRIVATE $<TARGET_PROPERTY:${library},COMPILE_OPTIONS>)
  add_test(NAME layer_includes.${name}
           COMMAND ${CMAKE_COMMAND} -DBUILD_DIR=${CMAKE_BINARY_DIR} -DTARGET=${probe} -DHEADER=${header}
                   -DEXPECT=${expect} "-DOBJECTS=$<TARGET_OBJECTS:${probe}>" -P ${CMAKE_SOURCE_DIR}/cmake/layer_check.cmake)
  # One build at a time in the build folder.
  set_tests_properties(layer_includes.${name} PROPERTIES RESOURCE_LOCK build_folder)
endfunction()
