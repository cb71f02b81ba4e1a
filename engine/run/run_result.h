// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "engine/extraction_report.h"

// What a run of the engine ends with, as one value: its status by name, what became of
// each input or entry and why, and the system's reason for the run's own failure. The
// faces word their messages from it; the engine's own messages went out during the run.

// Why the writer left an input out.
enum class LeftOutReason {
    Missing,                // nothing is at its path
    NotRegular,             // no regular file (a device, FIFO or socket named, or put in
                            // its place), or a folder that could not be opened or listed
    Unreadable,             // a file that did not open or could not be read in full
    TabOrLineFeedInName,    // its stored name holds a tab or a line feed
    UnstorableName,         // the stored-path rule refuses its stored name
    WindowsCannotHoldName,  // bound for Windows, and Windows cannot hold its name
    NameTaken,              // an earlier input is stored under its name (takenBy)
    CaseTwin,               // bound for Windows (or made there), and an earlier input is
                            // stored under a name that differs from its only in case
                            // (takenBy), which Windows takes for the same
    NotAFile,               // a device, FIFO or socket found inside a chosen folder
    LinkNotStored,          // a link found inside a chosen folder whose target is not read
                            // there (a link or junction on Windows)
};

struct LeftOutInput {
    std::string path;
    LeftOutReason reason = LeftOutReason::Unreadable;
    // For NameTaken and CaseTwin: the path of the input stored under the name.
    std::string takenBy;
};

enum class BuildStatus {
    Written,           // the archive is in place; leftOut says what is not in it
    ListEmpty,         // nothing was listed (Information shown); nothing written
    NotStarted,        // no progress window, or the self image was never loaded
    NoEncryption,      // sealing asked of a build without it (Error shown)
    KeyNotDerived,     // the archive key could not be derived
    OutOfMemory,       // the run's bookkeeping could not be had; the output is untouched
    NotWritten,        // the self image or a block could not be written (no message)
    OutputNotCreated,  // the output could not be created (Warning shown)
    IndexTooLong,      // more files than one archive holds (Warning shown); nothing written
    TailNotWritten,    // the verifier, the index or the filler could not be written, or the
                       // archive could not be flushed, closed or made executable
    Stopped,           // the run was asked to stop
    OutputExists,      // the output was to be kept and something is there (no message)
};

struct BuildResult {
    BuildStatus status = BuildStatus::NotStarted;
    // What the run left out, in the order it decided so: the survey's refusals in walk
    // order (the names taken last among them), then the files that failed in the blocks.
    std::vector<LeftOutInput> leftOut;
    // The system's reason when the output could not be created or written; empty when the
    // system gave none.
    std::string systemReason;
};

enum class ExtractStatus {
    Done,           // the run went through; single entries may have failed, each named
    NoEntries,      // the index holds no entry (Information shown)
    NotStarted,     // no progress window
    TooNew,         // the archive needs a newer reader (Error shown)
    IndexDamaged,   // the index's extension or index block is damaged (Error shown)
    WrongPassword,  // the password does not match, or no verifier was found (Error shown)
    NoEncryption,   // a sealed archive in a build without encryption (Error shown)
    KeyDerivationTooCostly,  // a sealed archive asks for a costlier key derivation than a
                             // reader gives it (Error shown; nothing derived)
    KeyDerivationTooWeak,    // a sealed archive's key derivation or salt is too weak
                             // (Error shown; nothing derived)
    OutOfMemory,    // memory ran out outside any single entry (Error shown)
    Stopped,        // the run was asked to stop
};

// Where an entry is Damaged.
enum class DamagedAt {
    Name,   // its name breaks the stored-path rule
    Sizes,  // its sizes are no usable pair (missing, or more than its block could give)
    Block,  // its block lies outside the image, or does not inflate to its size and sum
};

// What became of one entry; name is the stored path.
struct EntryResult {
    std::string name;
    EntryOutcome outcome = EntryOutcome::Damaged;
    DamagedAt damagedAt = DamagedAt::Block;  // for Damaged
    // NotWritten: the system's reason ("No space left on device") for the failure that
    // kept the file from being written; empty when the system gave none.
    std::string systemReason;
};

// Of an entry that is NameCollides, what has its name.
struct HeldName {
    std::size_t entry = 0;  // its place in the index
    // The place in the index of the earlier entry whose file has the name; none where a
    // folder made for the archive has it.
    std::optional<std::size_t> heldBy;
};

// Why a folder or link record of the archive is not made.
enum class ItemRefusal {
    UnsafeName,      // its name breaks the stored-path rule (`../`, absolute, ...)
    NameTaken,       // an earlier item of the archive has its name
    UnderLink,       // its path runs through a link of the archive
    UnderFile,       // its path runs through a file of the archive
    NameNotHeld,     // a part of its name is one this system cannot hold (Windows)
    TargetHoldsNul,  // a link whose target holds a NUL byte, which no link can hold
    // Found when it was to be made:
    NameCollides,  // the folder took its name for that of something made for the archive
                   // (a case-insensitive file system), which stays
    Blocked,       // something else than a folder is at its place or on its way
    NotMade,       // the system refused to make it (systemReason)
};

struct RefusedItem {
    std::string name;  // the stored path
    bool isLink = false;  // else a folder
    ItemRefusal reason = ItemRefusal::UnsafeName;
    std::string systemReason;  // NotMade: the system's reason; empty when it gave none
};

struct ExtractResult {
    ExtractStatus status = ExtractStatus::NotStarted;
    // One per entry in index order when the run went through (Done); empty otherwise.
    std::vector<EntryResult> entries;
    // The links, then the folders, that the archive holds and the run does not make, in
    // index order (a link whose name a file took last among the links; Done only); then
    // those that failed when they were made, the links first.
    std::vector<RefusedItem> refusedItems;
    // What has the name of each entry that is NameCollides, in index order (Done only).
    std::vector<HeldName> heldNames;
    // The PATHs of the run (ExtractOptions::paths) that name nothing in the archive, each
    // once, in the order given (Done and NoEntries).
    std::vector<std::string> pathsUnmatched;
};

enum class ListStatus {
    Listed,
    NoArchive,      // the image carries no archive
    WrongPassword,  // a sealed index that the password does not open
    Stopped,        // stopped during the key's derivation
    TooNew,         // the archive needs a newer reader
    IndexDamaged,   // the index, its block or its sealing record is damaged
    NoEncryption,   // a sealed archive in a build without encryption
    KeyDerivationTooCostly,  // as ExtractStatus says; nothing derived
    KeyDerivationTooWeak,
};

struct ListResult {
    ListStatus status = ListStatus::NoArchive;
    // The entries in index order, then the folders, then the links (Listed only).
    std::vector<EntryInfo> entries;
};
