#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The `argon2` command's answers for seal_primitives_test's Argon2id rows, for a build whose
# tests run where that command cannot (the Windows build under Wine): reads the rows
# (Argon2Row{"Name", "password", "salt"}, C escapes allowed) from the test's source and
# writes a C++ table of password, salt and the command's hex key, with the writer's
# parameters (3 passes, 2^16 KiB, one lane, 32 bytes).
#   argon2_answers.sh TEST_SOURCE OUTPUT_HEADER
set -euo pipefail
[[ $# -eq 2 ]] || { echo "usage: $0 TEST_SOURCE OUTPUT_HEADER" >&2; exit 2; }
command -v argon2 >/dev/null || { echo "the argon2 command (Debian's package argon2) is needed" >&2; exit 1; }
rows=$(grep -oE 'Argon2Row\{"[^"]*", "[^"]*", "[^"]*"\}' "$1")
[[ -n $rows ]] || { echo "no Argon2Row in $1" >&2; exit 1; }
{
    echo "// Made by tests/engine/argon2_answers.sh from the rows of seal_primitives_test.cpp."
    echo "struct Argon2Answer { const char* password; const char* salt; const char* key; };"
    echo "const Argon2Answer Argon2Answers[] = {"
    while IFS=$'\t' read -r password salt; do
        key=$(printf '%b' "$password" | argon2 "$(printf '%b' "$salt")" -id -t 3 -m 16 -p 1 -l 32 -r)
        [[ ${#key} -eq 64 ]] || { echo "argon2 gave no key for $password" >&2; exit 1; }
        echo "    {\"$password\", \"$salt\", \"$key\"},"
    done < <(sed -E 's/Argon2Row\{"[^"]*", "([^"]*)", "([^"]*)"\}/\1\t\2/' <<<"$rows")
    echo "};"
} >"$2.part"
mv "$2.part" "$2"
