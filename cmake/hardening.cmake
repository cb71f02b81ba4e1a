# SPDX-License-Identifier: MIT
# The program reads hostile archives, so it is built as Debian hardens its binaries: the
# hardening part of `DEB_BUILD_MAINT_OPTIONS=hardening=+all dpkg-buildflags` (stack
# protector, fortified calls, format checks, control-flow protection, read-only
# relocations bound at start, a position-independent executable), without its -g and -O2,
# which are the build type's business. GCC and Clang on Linux only; the sanitizer and
# fuzzing builds are left as they are, since the sanitizers replace the fortified calls
# and the stack protector with their own checks.
#
# And reproducibly: two builds of one source in different folders give the same stripped
# program, so no path of the source or the build folder enters what is compiled, and no
# file's time: resources are compiled in the format that records none (the toolkit reads
# every format; only QFileInfo::lastModified of a resource would tell).
set(CMAKE_AUTORCC_OPTIONS --format-version 1)

if(CMAKE_SYSTEM_NAME STREQUAL "Linux" AND CMAKE_CXX_COMPILER_ID MATCHES "^(GNU|Clang)$")
  if(NOT QUILLPACK_SANITIZE AND NOT QUILLPACK_THREAD_SANITIZER AND NOT QUILLPACK_FUZZ)
    add_compile_options(
      "-ffile-prefix-map=${PROJECT_SOURCE_DIR}=."
      "-ffile-prefix-map=${PROJECT_BINARY_DIR}=.")
    add_compile_options(-fstack-protector-strong -Wformat -Werror=format-security)
    # Fortified calls need the optimiser; without it glibc warns and fortifies nothing.
    add_compile_definitions($<$<NOT:$<CONFIG:Debug>>:_FORTIFY_SOURCE=2>)
    if(CMAKE_SYSTEM_PROCESSOR MATCHES "^(x86_64|AMD64|i[3-6]86)$")
      add_compile_options(-fcf-protection)
    endif()
    add_link_options(-Wl,-z,relro -Wl,-z,now)
    set(CMAKE_POSITION_INDEPENDENT_CODE ON)
    include(CheckPIESupported)
    check_pie_supported()
  endif()
endif()
