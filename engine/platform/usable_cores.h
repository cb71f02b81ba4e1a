// SPDX-License-Identifier: MIT
#pragma once

// The number of cores this process may run on (its affinity mask, not the cores online);
// at least 1.
unsigned UsableCores();
