// SPDX-License-Identifier: MIT
#pragma once

#include "engine/blowfish/password_verifier.h"
#include "engine/format/block_codec.h"
#include "engine/seal/archive_key.h"
#include "engine/seal/chunk_log.h"
#include "engine/seal/sealing_scheme.h"

// What a writer run seals its archive with: the keys derived before the run, and the salt
// and parameters they were derived with, which the index's record keeps; and how its blocks
// are compressed (zstd at zstdLevel is scheme 3, zlib scheme 2).
struct ArchiveSealing {
    const seal::ArchiveKey& key;
    seal::Salt salt;
    seal::KdfParameters kdf;
    seal::ChunkLog* log = nullptr;  // tests only: every block chunk sealed (chunk_log.h)
    format::BlockCodec codec = format::BlockCodec::Zlib;
    int zstdLevel = 0;  // with zstd
};

// A sealed archive's verifier words: bytes of a subkey of its own, which test no password
// faster than the key derivation does (the index's seal is what proves a password).
VerifierWords SealedVerifierWords(const seal::ArchiveKey& key);
