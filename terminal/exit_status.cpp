// SPDX-License-Identifier: MIT
#include "terminal/exit_status.h"

#include "engine/archive_engine.h"

namespace terminal {

FailedExtraction ExtractionFailure(std::int16_t result)
{
    switch (result) {
    case ArchiveEngine::WrongPassword: return {NotAnArchiveOrWrongPassword, false};
    case ArchiveEngine::OutOfMemory: return {CouldNotWrite, false};
    // The engine has said why; the archive is refused as one that cannot be read.
    case ArchiveEngine::NeedsNewerVersion:
    case ArchiveEngine::IndexDamaged: return {NotAnArchiveOrWrongPassword, false};
    default: return {CouldNotWrite, true};
    }
}

}  // namespace terminal
