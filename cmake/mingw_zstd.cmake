# SPDX-License-Identifier: MIT
# libzstd for a MinGW-w64 build, which Debian ships no build of: Debian's source package as
# .ci/install-deps fetched and unpacked it (QUILLPACK_ZSTD_SOURCE, set beside the project's
# options), its lib/ compiled here in this build's folder with this build's compiler by its
# own makefile, as a static library whose functions and data sit in sections of their own.
# Single-threaded (the engine compresses each piece in one frame on the thread that asks),
# without the readers of zstd's pre-1.0 frames (the engine takes only frames that start with
# the 1.0 magic) and without the assembly (it is for ELF targets only). Built once: its
# steps' stamps keep it, and a new version of the source builds afresh in a folder of its
# own. Nothing is fetched here. Sets QUILLPACK_ZSTD_INCLUDE_DIR and QUILLPACK_ZSTD_LIBRARY,
# and the target quillpack_mingw_zstd that makes them.
include(ExternalProject)
include(${CMAKE_CURRENT_LIST_DIR}/debian_source.cmake)
quillpack_debian_source(libzstd ${QUILLPACK_ZSTD_SOURCE} QUILLPACK_ZSTD)
get_filename_component(zstd_compiler_folder ${CMAKE_C_COMPILER} DIRECTORY)
find_program(QUILLPACK_MINGW_AR ${QUILLPACK_MINGW_TRIPLE}-ar HINTS ${zstd_compiler_folder} REQUIRED)

set(QUILLPACK_ZSTD_INCLUDE_DIR ${source_prefix}/include)
set(QUILLPACK_ZSTD_LIBRARY ${source_prefix}/lib/libzstd.a)
ExternalProject_Add(quillpack_mingw_zstd
  PREFIX ${source_prefix}
  INSTALL_DIR ${source_prefix}
  # A copy to build in: its makefile writes its objects into the tree, and the fetched
  # source stays as Debian's tools unpacked it.
  DOWNLOAD_COMMAND ${CMAKE_COMMAND} -E copy_directory ${QUILLPACK_ZSTD_SOURCE}/source/lib <SOURCE_DIR>
  UPDATE_COMMAND ""
  CONFIGURE_COMMAND ""
  BUILD_IN_SOURCE ON
  BUILD_COMMAND ${source_make} libzstd.a CC=${CMAKE_C_COMPILER} AR=${QUILLPACK_MINGW_AR}
    "CFLAGS=${source_cflags}" ZSTD_LEGACY_SUPPORT=0 ZSTD_NO_ASM=1
  INSTALL_COMMAND ${CMAKE_COMMAND} -E copy <SOURCE_DIR>/libzstd.a <INSTALL_DIR>/lib/libzstd.a
    COMMAND ${CMAKE_COMMAND} -E copy <SOURCE_DIR>/zstd.h <SOURCE_DIR>/zstd_errors.h
      <INSTALL_DIR>/include
  BUILD_BYPRODUCTS ${QUILLPACK_ZSTD_LIBRARY}
  LOG_BUILD ON LOG_INSTALL ON LOG_OUTPUT_ON_FAILURE ON)
file(MAKE_DIRECTORY ${QUILLPACK_ZSTD_INCLUDE_DIR})
