#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The Windows program needs only the DLLs of the system: the C++ runtime, the threads and
# zlib are linked in. Lists its imports with objdump -p and fails on any other DLL.
#   system_dlls_test.sh OBJDUMP QUILLPACK_EXE
set -euo pipefail
objdump=$1
program=$2
system='^(KERNEL32|USER32|GDI32|COMCTL32|SHELL32|OLE32|ADVAPI32|MSVCRT|UCRTBASE|API-MS-WIN-[A-Z0-9-]+)\.DLL$'
imports=$("$objdump" -p "$program" | awk '/DLL Name:/ { print toupper($3) }')
[[ -n $imports ]] || { echo "FAIL: no imports listed for $program" >&2; exit 1; }
others=$(grep -Ev "$system" <<<"$imports" || true)
if [[ -n $others ]]; then
    echo "FAIL: $program needs DLLs beyond the system's:" >&2
    echo "$others" >&2
    exit 1
fi
echo "PASS: $(tr '\n' ' ' <<<"$imports")"
