// SPDX-License-Identifier: MIT
#pragma once

#include <string>
#include <string_view>

// How a stored name (UTF-8, one part, never holding '/') meets this system's file names.
namespace platform {

// Whether this system can hold a file of that name: always on POSIX; on Windows not a
// reserved device name (CON, PRN, AUX, NUL, CONIN$, CONOUT$, COM0-9, LPT0-9, COM¹²³,
// LPT¹²³, with any extension), nothing
// ending in a dot or a space, none of <>:"|?*\ or a control character, and valid UTF-8
// (engine/text/windows_names.h, which the Linux writer of a Windows archive calls too).
bool CanHoldName(const std::string& name);

// Whether the file system takes two names that differ only in case for one (Windows).
bool NamesIgnoreCase();

// The name as the file system compares it: the name itself where case counts, its
// case-folded form where it does not.
std::string ComparedName(const std::string& name);

// A stored name placed in folder, with the system's separator between them.
std::string JoinPath(const std::string& folder, const std::string& name);

// The last part of a path as the user gives it, the name a file named so is stored under:
// what follows its last '/' (on Windows its last '/' or '\', or else a drive's "C:").
std::string LastPartOfPath(const std::string& path);

// A stored path (parts between '/') inside the folder at path, written as the system writes
// paths (on Windows with '\' between its parts), for messages.
std::string PathInFolder(const std::string& path, std::string_view storedPath);

}  // namespace platform
