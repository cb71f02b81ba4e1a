#pragma once

#include <string>

// An archive is a program, so the writer leaves it executable once it is complete.
// On POSIX systems a file the writer created gets 0777 masked by the umask, as a linker
// gives its output; a file it replaced keeps its mode and gains an execute bit for each
// read bit it already has, so a private file stays private. Anything but a regular file
// (a device, a pipe) is left alone. Windows needs no bit: both operations do nothing.

// Whether path names an existing file; asked before the output is created or truncated.
bool OutputExists(const std::string& path);

// Gives the written file at path its execute bits. False when they could not be set.
bool MakeExecutable(const std::string& path, bool replaced);
