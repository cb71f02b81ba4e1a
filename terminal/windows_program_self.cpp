// SPDX-License-Identifier: MIT
// On Windows the running program is the Windows program.
#include "terminal/windows_program.h"

namespace terminal {

std::unique_ptr<ArchiveEngine> OpenWindowsProgram(MessagePresenter& presenter, std::string&)
{
    return std::make_unique<ArchiveEngine>(presenter);
}

}  // namespace terminal
