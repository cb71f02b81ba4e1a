# SPDX-License-Identifier: MIT
# The Windows program for the Linux program's --windows: program/'s quillpack.exe, cross-built
# with MinGW-w64 in a build of its own (the program only, no tests, libsodium and libzstd
# built in it from Debian's sources), with the parent's jobs. It is copied beside the Linux program, and its SHA-256 is compiled into it.
include(ExternalProject)
set(QUILLPACK_WINDOWS_BUILD ${CMAKE_BINARY_DIR}/windows-program)
set(QUILLPACK_WINDOWS_BUILT ${QUILLPACK_WINDOWS_BUILD}/program/quillpack.exe)
if(CMAKE_GENERATOR MATCHES "Makefiles")
  # The sub-make joins the parent's job server.
  set(QUILLPACK_WINDOWS_BUILD_COMMAND $(MAKE) quillpack_windows)
else()
  set(QUILLPACK_WINDOWS_BUILD_COMMAND ${CMAKE_COMMAND} --build <BINARY_DIR> --target quillpack_windows)
endif()
ExternalProject_Add(quillpack_windows_program
  SOURCE_DIR ${PROJECT_SOURCE_DIR}
  BINARY_DIR ${QUILLPACK_WINDOWS_BUILD}
  CMAKE_ARGS
    -DCMAKE_TOOLCHAIN_FILE=${PROJECT_SOURCE_DIR}/cmake/mingw-w64-x86_64.cmake
    -DCMAKE_BUILD_TYPE=Release
    -DQUILLPACK_UI=OFF -DQUILLPACK_TESTS=OFF -DQUILLPACK_BENCH=OFF
    # Encryption and zstd said each time, not left to the sub-build's cache, where a build
    # first configured before their sources were there would keep them off.
    -DQUILLPACK_ENCRYPTION=ON -DQUILLPACK_SODIUM_SOURCE=${QUILLPACK_SODIUM_SOURCE}
    -DQUILLPACK_ZSTD=ON -DQUILLPACK_ZSTD_SOURCE=${QUILLPACK_ZSTD_SOURCE}
    # No link time in the PE header: two builds of one source give one program, one digest.
    -DCMAKE_EXE_LINKER_FLAGS=-Wl,--no-insert-timestamp
  BUILD_COMMAND ${QUILLPACK_WINDOWS_BUILD_COMMAND}
  # Its sources are the parent's: the sub-build decides what is out of date.
  BUILD_ALWAYS ON
  BUILD_BYPRODUCTS ${QUILLPACK_WINDOWS_BUILT}
  INSTALL_COMMAND ""
  STEP_TARGETS build)

set(QUILLPACK_WINDOWS_PROGRAM_FILE ${CMAKE_CURRENT_BINARY_DIR}/quillpack.exe)
set(QUILLPACK_WINDOWS_DIGEST_SOURCE ${CMAKE_CURRENT_BINARY_DIR}/windows_program_digest.cpp)
add_custom_command(
  OUTPUT ${QUILLPACK_WINDOWS_PROGRAM_FILE} ${QUILLPACK_WINDOWS_DIGEST_SOURCE}
  COMMAND ${CMAKE_COMMAND} -DBUILT=${QUILLPACK_WINDOWS_BUILT}
          -DCOPY=${QUILLPACK_WINDOWS_PROGRAM_FILE} -DSOURCE=${QUILLPACK_WINDOWS_DIGEST_SOURCE}
          -P ${PROJECT_SOURCE_DIR}/cmake/windows_program_digest.cmake
  DEPENDS quillpack_windows_program ${QUILLPACK_WINDOWS_BUILT}
          ${PROJECT_SOURCE_DIR}/cmake/windows_program_digest.cmake
  COMMENT "Recording the Windows program's SHA-256")
