// SPDX-License-Identifier: MIT
#pragma once

#include <sys/types.h>

// An archive is a program, so it is left executable. A new archive gets 0777 masked by
// the umask, as a linker gives its output; one that replaces a file keeps that file's
// mode (less set-user-ID and set-group-ID) and gains an execute bit for each read bit
// it already has, so a private file stays private.

// The mode of an archive that replaces a file of mode existing.
mode_t ReplacingArchiveMode(mode_t existing);

// The mode of a new archive. created is the mode a file created with 0666 got, which
// stands in for the umask where the umask cannot be read.
mode_t NewArchiveMode(mode_t created);
