# SPDX-License-Identifier: MIT
# For the tests written in shell, sourced: a test that cannot run here says so in one line
# and ends with ctest's skip status (SKIP_RETURN_CODE 77 on every such test).
#   skip_for_want WHAT: this machine lacks WHAT (a tool, a namespace, a device, root).
#     Where the machine is known to have all that the project's scripts install
#     (QUILLPACK_SKIPS_FAIL=1, which .ci/run sets under CI=true), the want is a fault
#     instead: the line says so and the test fails, so that a skip never hides breakage.
#   skip_build WHY: this build is not one the test is for (no want of anything).
#   skip_for_kernel WHAT: this machine's kernel was built without WHAT, which no script of
#     the project can install: skipped wherever it is so.
#   needs_commands COMMAND...: skip_for_want the first COMMAND not on the PATH.
#   needs_sealing_python: skip_for_want unless /usr/bin/python3 has the modules the second
#     reader needs for sealed archives.

skip_for_want() {
    if [[ ${QUILLPACK_SKIPS_FAIL:-} == 1 ]]; then
        echo "FAIL: needs $*, which this machine should have (QUILLPACK_SKIPS_FAIL=1)"
        exit 1
    fi
    echo "SKIPPED: needs $*"
    exit 77
}

skip_build() {
    echo "SKIPPED: $*"
    exit 77
}

skip_for_kernel() {
    echo "SKIPPED: needs a kernel with $*"
    exit 77
}

needs_commands() {
    local command
    for command in "$@"; do
        command -v "$command" >/dev/null || skip_for_want "$command (not installed)"
    done
}

needs_sealing_python() {
    /usr/bin/python3 -c 'import nacl, argon2' 2>/dev/null ||
        skip_for_want "/usr/bin/python3 with PyNaCl and argon2-cffi (python3-nacl, python3-argon2)"
}
