// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/blowfish/password_verifier.h"
#include "engine/extraction_report.h"
#include "engine/extract/index_loading.h"
#include "engine/platform/input_file.h"
#include "engine/run/run_context.h"
#include "engine/run/run_result.h"

// The archive an extraction reads: the self image, its index as opened (Read, with where
// the last file block ends) and the verifier words (none when they cannot be read).
struct ArchiveContents {
    const InputFile& image;
    const LoadedIndex& index;
    std::optional<VerifierWords> verifier;
};

// What an extraction is asked: the password to test, the folder to write into, and how.
struct ExtractionAsked {
    std::string_view password;
    const std::string& folder;
    const ExtractOptions& options;
};

// Tests the password against the verifier (a sealed archive's index is open already, its
// key proving the password) and inflates every entry into the folder (or, when the
// options say so, only checks them; of the paths the options ask for, when they do, and
// nothing of the others' blocks is read), from the last entry to the first, then makes the
// links and gives the folders their bits and times. Each file takes the place of an
// earlier one of its name only once it is complete; of two entries with one name the
// first of the index is written and the other is NameTaken. When the run goes through,
// the result has one report per entry in index order (a NotWritten one with the system's
// reason); none otherwise. An allocation failure inside one entry fails that entry; one
// outside any entry throws std::bad_alloc to the caller, after every temporary file has
// been removed.
ExtractResult ExtractEntries(const RunContext& run, const ArchiveContents& archive,
                             const ExtractionAsked& asked);
