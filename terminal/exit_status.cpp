// SPDX-License-Identifier: MIT
#include "terminal/exit_status.h"

namespace terminal {

FailedExtraction ExtractionFailure(ExtractStatus status)
{
    switch (status) {
    case ExtractStatus::WrongPassword: return {NotAnArchiveOrWrongPassword, false};
    case ExtractStatus::OutOfMemory: return {CouldNotWrite, false};
    // The engine has said why; the archive is refused as one that cannot be read.
    case ExtractStatus::TooNew:
    case ExtractStatus::NoEncryption:
    case ExtractStatus::IndexDamaged:
    case ExtractStatus::KeyDerivationTooCostly:
    case ExtractStatus::KeyDerivationTooWeak: return {NotAnArchiveOrWrongPassword, false};
    default: return {CouldNotWrite, true};
    }
}

}  // namespace terminal
