// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/extract/made_by_run.h"
#include "engine/format/index_extension.h"
#include "engine/platform/held_folder.h"
#include "engine/run/capped_messages.h"
#include "engine/run/run_result.h"

// Places in the tree below the chosen folder, reached from its held folder one part at a
// time and never through a link: a link or a file where a folder is needed ends the way.

// The folders on the way to the last folder reached below root, held open, so that the
// next place in the same folder, or near it, is reached from what the two ways share
// instead of from root again: for a tree stored folder by folder, most places need no
// folder opened at all. At most mostHeld folders of a way are held at a time (each is a
// descriptor); below that depth only the last folder reached is kept. A folder held
// stays the folder it was when it was opened, wherever it is moved meanwhile; a place
// inside it is never reached through a path looked up again. One way serves one thread;
// the folders it gives may be shared with files made in them (ReplacementFile).
class HeldWay {
public:
    // made, where given, learns every folder the way makes.
    HeldWay(std::shared_ptr<const HeldFolder> root, std::size_t mostHeld,
            MadeByRun* made = nullptr);

    // The folder of the first count parts of parts below root, each made where it is
    // missing (with 0777 less the umask until its own bits are set); root itself when
    // count is 0; null when the way is blocked or cannot be made.
    std::shared_ptr<const HeldFolder> Reach(const std::vector<std::string>& parts,
                                            std::size_t count);
    // Lets every folder go, so that the next Reach opens its way again from root.
    void Forget();
    // Whether the last Reach opened no folder: all it gave was held already.
    bool ReachedHeld() const { return reachedHeld; }
    // Whether a Reach has made a folder.
    bool MadeAny() const { return madeAny; }
    // Why the last Reach that gave null did: Link or NotFolder where something else than
    // a folder is on the way, else Failed, with the system's reason (empty when it gave
    // none).
    HeldFolder::OpenResult Refusal() const { return refusal; }
    const std::string& FailureReason() const { return failureReason; }
    // For Link or NotFolder, what the run made that is on the way (a file: the folder took
    // its name and the way's for one), when the way was given what the run made.
    const std::optional<MadeByRun::Maker>& BlockedByRun() const { return blockedByRun; }

private:
    using Folder = std::shared_ptr<const HeldFolder>;

    // Keeps why name in parent could not be had (opened: what MakeChild said).
    void NoteRefusal(HeldFolder::OpenResult opened, const HeldFolder& parent,
                     const std::string& name);

    Folder root;
    std::size_t mostHeld;
    MadeByRun* made;
    std::vector<std::string> names;  // the parts of the last folder reached
    std::vector<Folder> held;        // held[i]: the folder of names[0..i]
    Folder last;                     // the last folder reached, when deeper than held
    bool reachedHeld = false;
    bool madeAny = false;
    HeldFolder::OpenResult refusal = HeldFolder::OpenResult::Failed;
    std::string failureReason;
    std::optional<MadeByRun::Maker> blockedByRun;
};

// Makes every link after the files, never following one. Keep: a link whose place holds
// something that was there before the run is skipped without a word. Each link that
// cannot be made is named, and goes into notMade with why: one whose place holds what the
// run made (made) is not made over it.
void MakeLinks(const std::shared_ptr<const HeldFolder>& root,
               const std::vector<format::SymbolicLinkRecord>& links, platform::Existing existing,
               MadeByRun& made, CappedMessages& messages, std::vector<RefusedItem>& notMade);

// Makes every folder (deepest first) where it is missing and gives it its stored bits
// less umask and its time, after all content, on up to workers threads (four at most).
// Making a folder changes its parent's time, and a folder's bits may take away the way
// into it: where every folder keeps its owner's search bit, the folders that nothing was
// made in (leftEmpty, by folder) are made first and the rest are finished in any order;
// else, or when a folder still had to be made then, a depth's folders are finished once
// every deeper one is done. Each folder that cannot be is named, in the list's order, and
// goes into notMade with why (what is at its place or on its way, when the run made that
// or it is no folder; else the system's reason).
void FinishFolders(const std::shared_ptr<const HeldFolder>& root,
                   const std::vector<format::FolderRecord>& folders,
                   const std::vector<char>& leftEmpty, platform::Permissions umask,
                   unsigned workers, MadeByRun& made, CappedMessages& messages,
                   std::vector<RefusedItem>& notMade);
