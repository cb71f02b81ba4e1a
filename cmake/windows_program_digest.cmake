# SPDX-License-Identifier: MIT
# cmake -DBUILT=quillpack.exe -DCOPY=beside/quillpack.exe -DSOURCE=digest.cpp -P this:
# copies the Windows program beside the Linux program and writes the source that tells the
# Linux program its SHA-256 (terminal/windows_program_digest.h). Files are rewritten only
# when they change, so that nothing relinks for nothing.
file(COPY_FILE ${BUILT} ${COPY} ONLY_IF_DIFFERENT)
file(SHA256 ${COPY} digest)
set(text "// The SHA-256 of the Windows program built with this program.\n")
string(APPEND text "#include \"terminal/windows_program_digest.h\"\n\n")
string(APPEND text "const char* terminal::BuiltWindowsProgramSha256()\n{\n")
string(APPEND text "    return \"${digest}\";\n}\n")
set(old "")
if(EXISTS ${SOURCE})
  file(READ ${SOURCE} old)
endif()
if(NOT old STREQUAL text)
  file(WRITE ${SOURCE} "${text}")
endif()
