# SPDX-License-Identifier: MIT
# libsodium built from Debian's source package as .ci/install-deps fetched and unpacked it
# (QUILLPACK_SODIUM_SOURCE, set beside the project's options), compiled here in this build's
# folder with this build's compiler: for a MinGW-w64 build, which Debian ships no build of,
# and for the Linux program, since Debian's static library is not built in sections and so
# comes in whole. Only what the scheme uses is built (--enable-minimal keeps the high-level
# functions: Argon2id, the key derivation, ChaCha20-Poly1305, SHA-256, the guarded memory and
# the random bytes), as a static library whose functions and data sit in sections of their
# own, so that the linker keeps only what the program calls.
# Built once: its steps' stamps keep it, and a new version of the source builds afresh in
# a folder of its own. Nothing is fetched here. Sets QUILLPACK_SODIUM_INCLUDE_DIR and
# QUILLPACK_SODIUM_LIBRARY, and the target quillpack_built_sodium that makes them.
include(ExternalProject)
include(${CMAKE_CURRENT_LIST_DIR}/debian_source.cmake)
quillpack_debian_source(libsodium ${QUILLPACK_SODIUM_SOURCE} QUILLPACK_ENCRYPTION)
find_program(QUILLPACK_AUTORECONF autoreconf REQUIRED)

set(sodium_prefix ${source_prefix})
set(sodium_cflags ${source_cflags})
set(QUILLPACK_SODIUM_INCLUDE_DIR ${sodium_prefix}/include)
set(QUILLPACK_SODIUM_LIBRARY ${sodium_prefix}/lib/libsodium.a)
if(MINGW)
  set(sodium_target --host=${QUILLPACK_MINGW_TRIPLE})
else()
  # For the position-independent program, hardened as Debian builds its own
  # (cmake/hardening.cmake says why).
  set(sodium_target --with-pic)
  string(APPEND sodium_cflags " -fstack-protector-strong -D_FORTIFY_SOURCE=2")
  if(CMAKE_SYSTEM_PROCESSOR MATCHES "^(x86_64|AMD64|i[3-6]86)$")
    string(APPEND sodium_cflags " -fcf-protection")
  endif()
endif()
ExternalProject_Add(quillpack_built_sodium
  PREFIX ${sodium_prefix}
  INSTALL_DIR ${sodium_prefix}
  # A copy to build in: autoreconf writes into the tree, and the fetched source stays as
  # Debian's tools unpacked it.
  DOWNLOAD_COMMAND ${CMAKE_COMMAND} -E copy_directory ${QUILLPACK_SODIUM_SOURCE}/source <SOURCE_DIR>
  UPDATE_COMMAND ""
  PATCH_COMMAND ${QUILLPACK_AUTORECONF} -fi <SOURCE_DIR>
  CONFIGURE_COMMAND <SOURCE_DIR>/configure ${sodium_target} --prefix=<INSTALL_DIR>
    --disable-shared --enable-static --enable-minimal --disable-dependency-tracking
    CC=${CMAKE_C_COMPILER} "CFLAGS=${sodium_cflags}"
  BUILD_COMMAND ${source_make}
  INSTALL_COMMAND ${source_make} install
  BUILD_BYPRODUCTS ${QUILLPACK_SODIUM_LIBRARY}
  LOG_PATCH ON LOG_CONFIGURE ON LOG_BUILD ON LOG_INSTALL ON LOG_OUTPUT_ON_FAILURE ON)
file(MAKE_DIRECTORY ${QUILLPACK_SODIUM_INCLUDE_DIR})
