// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "bench/report.h"

// The rows of one large file unpacked piece by piece: a generated file of mixed content
// (at least 600 MiB) archived by the engine, unpacked on 1, 2 and every usable core
// against the floor of inflating its block with uncompress and writing it on one core,
// timed in the same run; its archive's size against the single-core compress2 archive.
// Gives false when the archive or the unpacked file is not what it should be.
bool AddPieceRows(unsigned cores, std::uint64_t seed, const std::string& selfImagePath,
                  const std::string& password, std::vector<FigureRow>& rows);
