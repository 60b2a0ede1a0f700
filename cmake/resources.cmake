# Resource scripts are compiled with llvm-rc (after the C preprocessor, with RC_INVOKED
# defined so that the platform headers show only their #defines) and embedded as a byte
# array named SYMBOL, with SYMBOL_size beside it. Scripts are UTF-8: llvm-rc 14 ignores
# `#pragma code_page(65001)` and rejects non-ASCII text unless told the code page.
# llvm-rc reads a leading slash as its own option prefix, so an absolute input path such
# as /usr/local/... or /ci/... would be taken for an option: `--` ends the options.
find_program(LLVM_RC NAMES llvm-rc llvm-rc-16 llvm-rc-15 llvm-rc-14 REQUIRED)
find_program(HOST_CPP NAMES cpp REQUIRED)

function(compile_resources OUT_VAR RC_FILE SYMBOL)
  get_filename_component(name ${RC_FILE} NAME_WE)
  get_filename_component(rc_dir ${RC_FILE} DIRECTORY)
  set(pre ${CMAKE_BINARY_DIR}/res/${name}.rc.i)
  set(res ${CMAKE_BINARY_DIR}/res/${name}.res)
  set(cpp ${CMAKE_BINARY_DIR}/res/${name}_res.cpp)
  file(GLOB_RECURSE rc_deps CONFIGURE_DEPENDS ${rc_dir}/*)
  add_custom_command(
    OUTPUT ${res}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/res
    COMMAND ${HOST_CPP} -P -x c -DRC_INVOKED -I${CMAKE_SOURCE_DIR}/phone/include -I${rc_dir}
            -I${CMAKE_SOURCE_DIR} ${RC_FILE} -o ${pre}
    COMMAND ${LLVM_RC} -no-preprocess -c 65001 -I ${rc_dir} -fo ${res} -- ${pre}
    DEPENDS ${RC_FILE} ${rc_deps} ${CMAKE_SOURCE_DIR}/phone/include/windows.h
    WORKING_DIRECTORY ${rc_dir}
    COMMENT "Compiling resources ${name}.rc")
  add_custom_command(
    OUTPUT ${cpp}
    COMMAND ${CMAKE_COMMAND} -DIN=${res} -DOUT=${cpp} -DSYMBOL=${SYMBOL} -P ${CMAKE_SOURCE_DIR}/cmake/embed.cmake
    DEPENDS ${res} ${CMAKE_SOURCE_DIR}/cmake/embed.cmake)
  set(${OUT_VAR} ${cpp} PARENT_SCOPE)
endfunction()
