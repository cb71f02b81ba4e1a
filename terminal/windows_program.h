// SPDX-License-Identifier: MIT
#pragma once

#include <memory>
#include <string>

#include "engine/archive_engine.h"

// The Windows program that --windows puts in front of an archive instead of the running
// program. A Linux build that cross-built it knows its SHA-256 and takes it only from the
// fixed places beside its own installed file, and only when its bytes, as opened, have that
// digest: a file planted there never becomes the program part of someone's archive. On
// Windows it is the running program itself.
namespace terminal {

// The engine over the Windows program, ready to write; null when there is none to use,
// with the line that says why in refusal.
std::unique_ptr<ArchiveEngine> OpenWindowsProgram(MessagePresenter& presenter,
                                                  std::string& refusal);

}  // namespace terminal
