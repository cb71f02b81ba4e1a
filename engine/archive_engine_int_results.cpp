// SPDX-License-Identifier: MIT
// The design's int results, as a thin adapter over the runs' one value: each operation
// calls its run and turns the run's named status into the int its callers know, and the
// run's outcomes into the lists they pass in.

#include "engine/archive_engine.h"

#include <exception>
#include <utility>

namespace {

// -1 for the failures callers need not tell apart (the index that did not fit and the
// tail share -6 with every other failure after the blocks).
std::int16_t ResultOf(BuildStatus status)
{
    // An empty list counts as success, since Build has only told the user that there was nothing
    // to do.
    switch (status) {
    case BuildStatus::Written:
    case BuildStatus::ListEmpty: return ArchiveEngine::Succeeded;
    case BuildStatus::NotStarted:
    case BuildStatus::NoEncryption:
    case BuildStatus::KeyNotDerived:
    case BuildStatus::OutOfMemory:
    case BuildStatus::NotWritten: return -1;
    case BuildStatus::OutputNotCreated: return ArchiveEngine::OutputNotCreated;
    case BuildStatus::IndexTooLong:
    case BuildStatus::TailNotWritten: return -6;
    case BuildStatus::Stopped: return ArchiveEngine::Stopped;
    case BuildStatus::OutputExists: return ArchiveEngine::OutputExists;
    }
    // The switch names its cases without a default, so compilers that check enum switches can
    // report a status added later; this return covers a value that matches no case.
    return -1;
}

// Several statuses share a number: NotStarted and WrongPassword both come out as -1, and a build
// without encryption answers NeedsNewerVersion just as a too new archive does. Callers that must
// tell these apart need the ExtractResult itself.
std::int16_t ResultOf(ExtractStatus status)
{
    switch (status) {
    case ExtractStatus::Done:
    case ExtractStatus::NoEntries: return ArchiveEngine::Succeeded;
    case ExtractStatus::NotStarted: return -1;
    case ExtractStatus::WrongPassword: return ArchiveEngine::WrongPassword;
    case ExtractStatus::TooNew:
    case ExtractStatus::NoEncryption: return ArchiveEngine::NeedsNewerVersion;
    case ExtractStatus::IndexDamaged: return ArchiveEngine::IndexDamaged;
    case ExtractStatus::KeyDerivationTooCostly:
    case ExtractStatus::KeyDerivationTooWeak: return ArchiveEngine::KeyDerivationRefused;
    case ExtractStatus::OutOfMemory: return ArchiveEngine::OutOfMemory;
    case ExtractStatus::Stopped: return ArchiveEngine::Stopped;
    }
    return -1;
}

std::int16_t ResultOf(ListStatus status)
{
    switch (status) {
    case ListStatus::Listed: return ArchiveEngine::Succeeded;
    case ListStatus::NoArchive: return ArchiveEngine::NoArchive;
    case ListStatus::WrongPassword: return ArchiveEngine::WrongPassword;
    case ListStatus::Stopped: return ArchiveEngine::Stopped;
    case ListStatus::TooNew:
    case ListStatus::NoEncryption: return ArchiveEngine::NeedsNewerVersion;
    case ListStatus::IndexDamaged: return ArchiveEngine::IndexDamaged;
    case ListStatus::KeyDerivationTooCostly:
    case ListStatus::KeyDerivationTooWeak: return ArchiveEngine::KeyDerivationRefused;
    }
    // Unlike the overloads above, the fallback is not -1, which a caller of ListEntries would read
    // as a wrong password.
    return ArchiveEngine::IndexDamaged;
}

}  // namespace

std::int16_t ArchiveEngine::BuildArchive(const std::vector<std::string>& list,
                                         const std::string& outputPath,
                                         std::vector<std::string>& failedFiles,
                                         std::string_view password, ProgressWindow* window)
{
    return BuildArchive(list, outputPath, failedFiles, password, window, BuildOptions{});
}

std::int16_t ArchiveEngine::BuildArchive(const std::vector<std::string>& list,
                                         const std::string& outputPath,
                                         std::vector<std::string>& failedFiles,
                                         std::string_view password, ProgressWindow* window,
                                         const BuildOptions& options)
{
    // This overload has no parameter for the report, so it is filled and discarded; failedFiles
    // still reaches the caller.
    BuildReport dropped;
    return BuildArchive(list, outputPath, failedFiles, password, window, options, dropped);
}

// Runs Build, then sorts what it left out into the caller's lists, which are appended to and not
// cleared first. With a FIFO p (NotAFile) and a file b whose name a has taken (NameTaken),
// notFiles gets p, failedFiles gets b, and namesTaken gets the pair b, a. If memory runs out while
// sorting, the result is -1 whatever the run's status was, and the lists may be partly filled.
std::int16_t ArchiveEngine::BuildArchive(const std::vector<std::string>& list,
                                         const std::string& outputPath,
                                         std::vector<std::string>& failedFiles,
                                         std::string_view password, ProgressWindow* window,
                                         const BuildOptions& options, BuildReport& report)
{
    BuildResult result = Build(list, outputPath, password, window, options);
    try {
        for (LeftOutInput& left : result.leftOut) {
            if (left.reason == LeftOutReason::NotAFile) {
                // What is not a file goes into the report alone, so a caller that looks only at
                // failedFiles does not learn of it.
                report.notFiles.push_back(std::move(left.path));
                continue;
            }
            // Copied, not moved, because the path may be needed once more for namesTaken just
            // below.
            failedFiles.push_back(left.path);
            if (left.reason == LeftOutReason::NameTaken || left.reason == LeftOutReason::CaseTwin)
                report.namesTaken.push_back({std::move(left.path), std::move(left.takenBy)});
        }
    } catch (const std::exception&) {
        // The archive may be in place, but what it left out cannot be handed over.
        return -1;
    }
    return ResultOf(result.status);
}

std::int16_t ArchiveEngine::ExtractArchive(const std::string& folder, std::string_view password,
                                           ProgressWindow* window)
{
    std::vector<EntryReport> reports;
    return ExtractArchive(folder, password, window, ExtractOptions{}, reports);
}

// Old reports are dropped before the new ones go in, so a reused vector holds this run's entries
// only. The system's reasons carried by the ExtractResult are not passed on: a report gets just
// the name and the outcome.
std::int16_t ArchiveEngine::ExtractArchive(const std::string& folder, std::string_view password,
                                           ProgressWindow* window, const ExtractOptions& options,
                                           std::vector<EntryReport>& reports)
{
    ExtractResult result = Extract(folder, password, window, options);
    reports.clear();
    try {
        // Reserving the full count up front means the loop below does not reallocate the vector,
        // which is why only this step is guarded.
        reports.reserve(result.entries.size());
    } catch (const std::exception&) {
        // The run went through, but its reports cannot be handed over.
        return OutOfMemory;
    }
    for (EntryResult& entry : result.entries)
        reports.push_back({std::move(entry.name), entry.outcome});
    return ResultOf(result.status);
}

std::int16_t ArchiveEngine::ListEntries(std::vector<EntryInfo>& entries)
{
    // The temporary string lives until the call has returned, so the view made from it stays valid
    // throughout.
    return ListEntries(entries, std::string());
}

std::int16_t ArchiveEngine::ListEntries(std::vector<EntryInfo>& entries, std::string_view password)
{
    ListResult result = List(password);
    // Entries are added behind those the caller already has. When List ends early its result holds
    // no entries, so the caller's vector then stays as it was.
    for (EntryInfo& entry : result.entries)
        entries.push_back(std::move(entry));
    return ResultOf(result.status);
}
