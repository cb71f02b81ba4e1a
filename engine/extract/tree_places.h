// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "engine/format/index_extension.h"
#include "engine/platform/held_folder.h"
#include "engine/run/capped_messages.h"

// Places in the tree below the chosen folder, reached from its held folder one part at a
// time and never through a link: a link or a file where a folder is needed ends the way.
// Only the folders of one way are held at once, and only for as long as it is walked.

// The folder of the first count parts of parts below root, each made where it is missing
// (with 0777 less the umask until its own bits are set); root itself when count is 0,
// else the folder is held in holder; null when the way is blocked or cannot be made.
const HeldFolder* ReachFolder(const HeldFolder& root, const std::vector<std::string>& parts,
                              std::size_t count, HeldFolder& holder);

// Makes every link after the files, never following one. Keep: a link whose place holds
// something is skipped without a word. Each link that cannot be made is named.
void MakeLinks(const HeldFolder& root, const std::vector<format::SymbolicLinkRecord>& links,
               platform::Existing existing, CappedMessages& messages);

// Makes every folder (deepest first) where it is missing and gives it its stored bits
// less umask and its time, after all content. Each folder that cannot be is named.
void FinishFolders(const HeldFolder& root, const std::vector<format::FolderRecord>& folders,
                   platform::Permissions umask, CappedMessages& messages);
