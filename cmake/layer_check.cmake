# One layer check, run by CTest: builds TARGET, the probe (cmake/layer_probe.cpp) with a
# layer's include folders and flags including HEADER, in the build folder BUILD_DIR.
#   EXPECT=missing  passes only when the compile fails because HEADER is not found;
#   EXPECT=found    passes only when it compiles, so that the first cannot pass because
#                   the command itself is broken.
# OBJECTS, the probe's object file, is removed first, so that the compiler always runs.
foreach(var BUILD_DIR TARGET HEADER EXPECT OBJECTS)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "layer_check.cmake needs -D${var}=...")
  endif()
endforeach()
file(REMOVE ${OBJECTS})
execute_process(COMMAND ${CMAKE_COMMAND} --build ${BUILD_DIR} --target ${TARGET} RESULT_VARIABLE result
                OUTPUT_VARIABLE output ERROR_VARIABLE output)
string(REPLACE "." "\\." header_pattern "${HEADER}")
# GCC: "fatal error: phone/user/window_manager.h: No such file or directory";
# Clang: "fatal error: 'phone/user/window_manager.h' file not found".
set(not_found "'?${header_pattern}'?:? (No such file or directory|file not found)")
if(EXPECT STREQUAL "missing")
  if(result EQUAL 0)
    message(FATAL_ERROR "${TARGET}: ${HEADER} compiled, but it is out of the layer's reach:\n${output}")
  elseif(NOT output MATCHES "${not_found}")
    message(FATAL_ERROR "${TARGET}: the compile failed, but not because ${HEADER} is out of reach:\n${output}")
  endif()
  message(STATUS "${TARGET}: ${HEADER} is out of reach, as it should be")
elseif(EXPECT STREQUAL "found")
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "${TARGET}: ${HEADER} is within the layer's reach, but the probe did not compile:\n${output}")
  endif()
  message(STATUS "${TARGET}: ${HEADER} compiles")
else()
  message(FATAL_ERROR "layer_check.cmake: EXPECT is missing or found, not ${EXPECT}")
endif()
