# SPDX-License-Identifier: MIT
# libsodium for a MinGW-w64 build, which Debian ships no build of: Debian's source package
# as .ci/install-deps fetched and unpacked it (QUILLPACK_SODIUM_SOURCE, set beside
# the project's options), compiled here in
# this build's folder with this build's compiler, as a static library whose functions and
# data sit in sections of their own, so that the linker keeps only what the program calls.
# Built once: its steps' stamps keep it, and a new version of the source builds afresh in
# a folder of its own. Nothing is fetched here. Sets QUILLPACK_SODIUM_INCLUDE_DIR and
# QUILLPACK_SODIUM_LIBRARY, and the target quillpack_mingw_sodium that makes them.
include(ExternalProject)
include(${CMAKE_CURRENT_LIST_DIR}/mingw_debian_source.cmake)
quillpack_mingw_debian_source(libsodium ${QUILLPACK_SODIUM_SOURCE} QUILLPACK_ENCRYPTION)
find_program(QUILLPACK_AUTORECONF autoreconf REQUIRED)

set(QUILLPACK_SODIUM_INCLUDE_DIR ${mingw_prefix}/include)
set(QUILLPACK_SODIUM_LIBRARY ${mingw_prefix}/lib/libsodium.a)
ExternalProject_Add(quillpack_mingw_sodium
  PREFIX ${mingw_prefix}
  INSTALL_DIR ${mingw_prefix}
  # A copy to build in: autoreconf writes into the tree, and the fetched source stays as
  # Debian's tools unpacked it.
  DOWNLOAD_COMMAND ${CMAKE_COMMAND} -E copy_directory ${QUILLPACK_SODIUM_SOURCE}/source <SOURCE_DIR>
  UPDATE_COMMAND ""
  PATCH_COMMAND ${QUILLPACK_AUTORECONF} -fi <SOURCE_DIR>
  CONFIGURE_COMMAND <SOURCE_DIR>/configure --host=${QUILLPACK_MINGW_TRIPLE} --prefix=<INSTALL_DIR>
    --disable-shared --enable-static --disable-dependency-tracking
    CC=${CMAKE_C_COMPILER} "CFLAGS=${mingw_cflags}"
  BUILD_COMMAND ${mingw_make}
  INSTALL_COMMAND ${mingw_make} install
  BUILD_BYPRODUCTS ${QUILLPACK_SODIUM_LIBRARY}
  LOG_PATCH ON LOG_CONFIGURE ON LOG_BUILD ON LOG_INSTALL ON LOG_OUTPUT_ON_FAILURE ON)
file(MAKE_DIRECTORY ${QUILLPACK_SODIUM_INCLUDE_DIR})
