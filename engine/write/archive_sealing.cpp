// SPDX-License-Identifier: MIT
#include "engine/write/archive_sealing.h"

#include "engine/format/archive_format.h"

// Both words come from adjacent bytes of WordsKey, the second starting VerifierWordSize in.
VerifierWords SealedVerifierWords(const seal::ArchiveKey& key)
{
    return VerifierWords{format::LoadWord(key.WordsKey()),
                         format::LoadWord(key.WordsKey() + format::VerifierWordSize)};
}
