// SPDX-License-Identifier: MIT
#include "terminal/exit_status.h"

#include "engine/archive_engine.h"

namespace terminal {

FailedExtraction ExtractionFailure(std::int16_t result)
{
    switch (result) {
    case ArchiveEngine::WrongPassword: return {NotAnArchiveOrWrongPassword, false};
    case ArchiveEngine::OutOfMemory: return {CouldNotWrite, false};
    default: return {CouldNotWrite, true};
    }
}

}  // namespace terminal
