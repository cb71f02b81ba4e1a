// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <string>

namespace terminal::platform {

// Whether standard output or standard input is a terminal, where an archive's bytes have
// no business.
bool StandardOutputIsTerminal();
bool StandardInputIsTerminal();

// Standard input read to its end into a private file that is gone when the run ends,
// however it ends. POSIX: made without a name (O_TMPFILE) in the temporary folder ($TMPDIR,
// else /tmp), or made there exclusively with mode 0600 and unlinked at once. Windows:
// made exclusively under a random name in the user's temporary folder, deleted by the
// system when its last handle closes. It stays open while the object lives.
class SpooledInput {
public:
    SpooledInput() = default;
    ~SpooledInput();
    SpooledInput(const SpooledInput&) = delete;
    SpooledInput& operator=(const SpooledInput&) = delete;

    // False, with the system's reason, when standard input cannot be read or kept; where
    // it could not be kept, folder names the temporary folder and where it comes from
    // ("/tmp (TMPDIR is not set)"); where it could not be read, folder is left empty.
    bool Spool(std::string& reason, std::string& folder);
    // A path under which this process can open the file (through its descriptor).
    std::string Path() const;

private:
    std::intptr_t handle = -1;  // the system's descriptor or handle
    std::string path;
};

}  // namespace terminal::platform
