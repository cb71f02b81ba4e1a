# SPDX-License-Identifier: MIT
# Writes the linker's dynamic list for the program: every symbol the window part PART
# needs and no library gives (those without a version: the engine's), so that the
# program exports what the part calls and nothing more.
#   cmake -DNM=nm -DPART=window.so -DLIST=exports.list -P window_exports.cmake
execute_process(COMMAND ${NM} -D --undefined-only --format=posix ${PART}
  OUTPUT_VARIABLE listing RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "${NM} could not read ${PART}")
endif()
string(REPLACE "\n" ";" lines "${listing}")
set(body "{\n")
foreach(line IN LISTS lines)
  string(REGEX MATCH "^[^ @]+ [Uw]" unversioned "${line}")
  if(unversioned)
    string(REGEX REPLACE " [Uw]$" "" symbol "${unversioned}")
    string(APPEND body "  ${symbol};\n")
  endif()
endforeach()
string(APPEND body "};\n")
file(WRITE ${LIST}.new "${body}")
file(COPY_FILE ${LIST}.new ${LIST} ONLY_IF_DIFFERENT)
file(REMOVE ${LIST}.new)
