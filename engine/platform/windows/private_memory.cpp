// SPDX-License-Identifier: MIT
#include "engine/platform/private_memory.h"

// Windows makes no core file of a program that fails unless the user has set that up, and
// no setting of the process keeps another process of the same user from its memory.
void KeepMemoryPrivate() {}
