# SPDX-License-Identifier: MIT
# What the builds of Debian's source packages share (cmake/sodium_from_source.cmake,
# cmake/mingw_zstd.cmake). quillpack_debian_source(NAME SOURCE OFF_OPTION) checks that
# .ci/install-deps unpacked NAME's source package at SOURCE (source/ and version), has a new
# version configure afresh, and sets for the caller:
#   source_prefix this build's folder for that version, so that a new one builds afresh;
#   source_make   the make to run, joining the parent's job server where there is one;
#   source_cflags -O2, functions and data in sections of their own (the linker keeps only
#                 what the program calls), and no path of the build folder in the objects,
#                 so that two builds give one program.
macro(quillpack_debian_source name source off_option)
  if(NOT EXISTS ${source}/version OR NOT IS_DIRECTORY ${source}/source)
    message(FATAL_ERROR "No ${name} source at ${source}: "
      "run .ci/install-deps, or configure with -D${off_option}=OFF")
  endif()
  file(STRINGS ${source}/version source_version LIMIT_COUNT 1)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${source}/version)
  set(source_prefix ${CMAKE_BINARY_DIR}/${name}/${source_version})
  if(CMAKE_GENERATOR MATCHES "Makefiles")
    set(source_make $(MAKE))
  else()
    set(source_make make)
  endif()
  set(source_cflags "-O2 -ffunction-sections -fdata-sections -ffile-prefix-map=${source_prefix}=.")
endmacro()
