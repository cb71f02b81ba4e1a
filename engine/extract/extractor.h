// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/blowfish/password_verifier.h"
#include "engine/extraction_report.h"
#include "engine/extract/index_loading.h"
#include "engine/platform/input_file.h"
#include "engine/run/run_context.h"

// How an extraction run ended.
enum class ExtractStatus {
    Done,           // the run went through; single entries may have failed, each named
    NoEntries,      // the index holds no entry (Information shown)
    TooNew,         // the archive needs a newer reader (Error shown)
    IndexDamaged,   // the index's extension or index block is damaged (Error shown)
    WrongPassword,  // the password does not match, or no verifier was found (Error shown)
    Stopped,        // the run was asked to stop
};

// The archive an extraction reads: the self image, its index as loaded (with where the
// last file block ends) and the verifier words (none when they cannot be read).
struct ArchiveContents {
    const InputFile& image;
    const LoadedIndex& index;
    std::optional<VerifierWords> verifier;
};

// Tests the password against the verifier (a sealed archive's index is open already, its
// key proving the password) and inflates every entry into folder (or, when
// options say so, only checks them), from the last entry to the first, then makes the
// links and gives the folders their bits and times. Each file takes the place of an
// earlier one of its name only once it is complete; of two entries with one name the
// first of the index is written and the other is NameTaken. When the run goes through,
// reports gets one line
// per entry in index order; it is empty otherwise. An allocation failure inside one entry
// fails that entry; one outside any entry throws std::bad_alloc to the caller, after
// every temporary file has been removed.
ExtractStatus ExtractEntries(const RunContext& run, const ArchiveContents& archive,
                             const std::string& password, const std::string& folder,
                             const ExtractOptions& options, std::vector<EntryReport>& reports);
