// SPDX-License-Identifier: MIT
#pragma once

#include <windows.h>

#include <string>

namespace windows {

// Every sharing allowed: holding something open never keeps others from renaming,
// replacing or deleting it.
constexpr DWORD ShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

// What a child is opened or made as, in the system's own terms (NtCreateFile's): the
// disposition (FILE_OPEN, FILE_CREATE ...), the options beyond those every child gets
// (FILE_DIRECTORY_FILE, FILE_NON_DIRECTORY_FILE ...), its attributes when made, and the
// sharing allowed.
struct ChildOpening
{
    DWORD access;
    ULONG disposition;
    ULONG options;
    ULONG attributes;
    ULONG share;
};

// Opens or makes name (one part) relative to the folder open at folder, so that no path
// is followed on the way, and never through a reparse point at name (the reparse point
// itself is opened). The handle is for synchronous reads and writes. INVALID_HANDLE_VALUE
// on failure, with the system's error as the last error (ERROR_FILE_NOT_FOUND when
// nothing is there to open, ERROR_ALREADY_EXISTS when something is there to make,
// ERROR_INVALID_NAME for a name of more than one part).
HANDLE ChildHandle(HANDLE folder, const std::string& name, const ChildOpening& opening);

// Opens what is at name inside folder with the access asked, as ChildHandle does: a
// folder, a file or a reparse point alike, every sharing allowed.
HANDLE OpenChildHandle(HANDLE folder, const std::string& name, DWORD access);

}  // namespace windows
