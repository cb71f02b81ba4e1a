// SPDX-License-Identifier: MIT
#pragma once

// Keeps what this process holds in memory (a password, an archive's keys) out of reach for
// the rest of its life: no core file is made of it, and it is not dumpable, so no other
// process of the same user may read its memory or attach to it. Called before a secret is
// first held; never undone, since freed memory may still hold what a secret left. Where
// the system has no such setting, it does nothing.
void KeepMemoryPrivate();
