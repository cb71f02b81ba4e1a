// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "bench/report.h"

// The encrypted archive's rows, beside the plain archive's in the same run: a corpus made
// and unpacked plain and encrypted in turn, and one key derivation timed alone. Targets:
// making at most 1.05 x plain + one derivation, unpacking at most 1.25 x plain + one
// derivation, the size at most plain + 16 bytes per chunk + 200 bytes, the peak memory of a
// run at most the larger of the plain bound and the derivation's 64 MiB + 16 MiB. Gives false when
// an encrypted archive does not unpack to its corpus.
struct SealedRowsSetting {
    unsigned cores = 1;
    std::uint64_t seed = 0;
    std::string selfImagePath;
    std::string password;
};

bool AddSealedRows(const SealedRowsSetting& setting, std::vector<FigureRow>& rows);
