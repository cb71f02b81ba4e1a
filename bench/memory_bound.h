// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <string>

#include "bench/report.h"

// The most a run over one archive may hold at its peak: 64 MiB, 8 MiB per worker thread,
// 200 bytes per entry (files, folders and links) and the index's stored bytes, or what
// Argon2id takes for the key (64 MiB) and 16 MiB beside it, whichever is larger.
struct MemoryBound {
    double mib = 0;
    std::string terms;  // how the figure is made up, for the table
};

// The bound for a run with workers threads (the engine's own count, one per usable core,
// when 0) over archivePath, made over a program of
// programBytes; the entries are counted by listing it (with password when sealed), and the
// index's stored bytes are everything the archive holds beyond the program and the
// entries' blocks (the index area, the verifier words, any index block). Throws
// std::runtime_error when the archive does not list.
MemoryBound ArchiveMemoryBound(const std::string& archivePath, std::uint64_t programBytes,
                               const std::string& password, unsigned workers = 0);

// The same bound for a writer's run, which holds no archive's index: 64 MiB and 8 MiB per
// worker, or the key's 64 MiB + 16 MiB, whichever is larger.
MemoryBound WriterMemoryBound(unsigned workers);

// A row of the table: figure's peak memory against bound.
FigureRow MemoryRow(const std::string& figure, double peakMiB, const MemoryBound& bound);
