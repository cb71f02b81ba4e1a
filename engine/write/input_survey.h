// SPDX-License-Identifier: MIT
#pragma once

#include <string>
#include <vector>

#include "engine/format/index_extension.h"
#include "engine/run/run_result.h"
#include "engine/write/listed_file.h"

// What a run will store, learnt before any file is read.
struct SurveyedInputs {
    ListedFiles listed;
    std::vector<format::FolderRecord> folders;  // parents before children
    std::vector<format::SymbolicLinkRecord> links;
    // What is left out already, with why: a stored path that the stored-path rule (or,
    // for Windows, its name rule) refuses, a folder that cannot be read, a device, FIFO or
    // socket inside a folder, in walk order; then the names an earlier input has (or, for
    // Windows, has up to case).
    std::vector<LeftOutInput> leftOut;

    std::size_t StoredCount() const { return listed.files.size() + folders.size() + links.size(); }
};

// Surveys the inputs in order. A file (or a link) named directly is stored under the last
// part of its path, looked at through the link. A folder named is walked, depth first and
// each folder's items in byte order of their names, a sub-folder's content at its place,
// and everything found stored under "<last part of the folder's resolved path>/<path
// inside>"; a link inside is stored as a link, never followed, and a device, FIFO or
// socket inside is left out (NotAFile), as is a link whose target the walk does not read
// (LinkNotStored: a link or junction on Windows). The same file (device and inode) twice, and a
// folder named twice, are kept once, silently; two folders with one stored name are one;
// any other thing whose stored name an earlier one has is left out (NameTaken, with the
// path of the one stored). windowsNames: a path with a part that Windows cannot hold
// (WindowsCanHoldName) is left out too, as one the stored-path rule refuses is, and so is
// one this system cannot hold (platform::CanHoldName), found in a folder. With
// windowsNames, and where the system's names ignore case, names are compared by their
// simple case folding: a later thing whose name differs from a stored one only in case is
// left out (CaseTwin, with the path of the one stored), folders joining as above. The
// folders are opened and listed on up to `workers` threads ahead of the walk
// (listing_ahead.h); what is found, and its order, does not depend on them.
SurveyedInputs SurveyInputs(const std::vector<std::string>& paths, bool windowsNames,
                            unsigned workers);
