// SPDX-License-Identifier: MIT
#include "bench/memory_bound.h"

#include <algorithm>
#include <stdexcept>

#include "bench/verify.h"
#include "engine/archive_engine.h"
#include "tests/support/message_recorder.h"

namespace {

constexpr double MiB = 1024.0 * 1024.0;
constexpr double BaseMiB = 64;
constexpr double PerWorkerMiB = 8;
constexpr double PerEntryBytes = 200;
// Argon2id's memory as this version writes it, and what a run holds beside it.
constexpr double KeyMiB = 64;
constexpr double BesideKeyMiB = 16;

MemoryBound LargerOfKey(double mib, std::string terms)
{
    const double key = KeyMiB + BesideKeyMiB;
    if (key > mib)
        return {key, Format("%.0f MiB (key %.0f + %.0f; %s)", key, KeyMiB, BesideKeyMiB,
                            terms.c_str())};
    return {mib, Format("%.1f MiB (%s)", mib, terms.c_str())};
}

}  // namespace

MemoryBound ArchiveMemoryBound(const std::string& archivePath, std::uint64_t programBytes,
                               const std::string& password, unsigned workers)
{
    MessageRecorder ignored;
    ArchiveEngine engine(ignored, archivePath);
    if (workers > 0)
        engine.SetWorkerCount(workers);
    workers = engine.WorkerCount();
    std::vector<EntryInfo> entries;
    if (engine.ProbeIndex() != 0 || engine.ListEntries(entries, password) != 0)
        throw std::runtime_error(archivePath + " does not list");
    std::uint64_t blocks = 0;
    for (const EntryInfo& entry : entries)
        blocks += static_cast<std::uint64_t>(entry.storedSize);
    const std::uint64_t index = FileSize(archivePath) - programBytes - blocks;
    const double mib = BaseMiB + PerWorkerMiB * workers +
                       (PerEntryBytes * static_cast<double>(entries.size()) +
                        static_cast<double>(index)) / MiB;
    return LargerOfKey(mib, Format("%.0f + %.0f x %u workers + %.0f B x %zu entries + index "
                                   "%.2f MiB",
                                   BaseMiB, PerWorkerMiB, workers, PerEntryBytes, entries.size(),
                                   static_cast<double>(index) / MiB));
}

MemoryBound WriterMemoryBound(unsigned workers)
{
    return LargerOfKey(BaseMiB + PerWorkerMiB * workers,
                       Format("%.0f + %.0f x %u workers", BaseMiB, PerWorkerMiB, workers));
}

FigureRow MemoryRow(const std::string& figure, double peakMiB, const MemoryBound& bound)
{
    return {figure, Format("%.1f MiB", peakMiB), "<= " + bound.terms, peakMiB <= bound.mib};
}
