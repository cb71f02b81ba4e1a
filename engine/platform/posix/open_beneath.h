// SPDX-License-Identifier: MIT
#pragma once

// Opens name, one part, inside the folder descriptor folder with flags (O_CLOEXEC and
// O_NOFOLLOW are added), never through a symbolic link: with openat2 and
// RESOLVE_BENEATH | RESOLVE_NO_SYMLINKS where the kernel has it, else with openat and
// O_NOFOLLOW. Only for what exists (no O_CREAT). A descriptor, or -1 with errno set
// (ELOOP for a link).
int OpenBeneath(int folder, const char* name, int flags);
