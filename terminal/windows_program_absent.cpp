// SPDX-License-Identifier: MIT
// A Linux build made without the MinGW-w64 compiler (or without libsodium's SHA-256): it
// has no Windows program to put in front of an archive.
#include "terminal/windows_program.h"

#include "terminal/terminal_texts.h"

namespace terminal {

std::unique_ptr<ArchiveEngine> OpenWindowsProgram(MessagePresenter&, std::string& refusal)
{
    refusal = texts::NoWindowsProgramInBuild;
    return nullptr;
}

}  // namespace terminal
