// SPDX-License-Identifier: MIT
// The engine's two runs, as thin adapters: each checks what the design asks of its
// caller, hands the run its context, and turns the run's named status into the int
// result its callers know.

#include <cstring>
#include <exception>
#include <memory>
#include <new>

#include "engine/archive_engine.h"
#include "engine/blowfish/password_verifier.h"
#include "engine/extract/extractor.h"
#include "engine/extract/index_loading.h"
#include "engine/platform/replacement_file.h"
#include "engine/run/engine_texts.h"
#include "engine/seal/archive_key.h"
#include "engine/write/archive_writer.h"

namespace {

// -1 for the failures callers need not tell apart (the index that did not fit and the
// tail share -6 with every other failure after the blocks).
std::int16_t ResultOf(WriteStatus status)
{
    switch (status) {
    case WriteStatus::Written: return ArchiveEngine::Succeeded;
    case WriteStatus::NotWritten: return -1;
    case WriteStatus::OutputNotCreated: return ArchiveEngine::OutputNotCreated;
    case WriteStatus::IndexTooLong:
    case WriteStatus::TailNotWritten: return -6;
    case WriteStatus::Stopped: return ArchiveEngine::Stopped;
    case WriteStatus::OutputExists: return ArchiveEngine::OutputExists;
    }
    return -1;
}

std::int16_t ResultOf(ExtractStatus status)
{
    switch (status) {
    case ExtractStatus::Done:
    case ExtractStatus::NoEntries: return ArchiveEngine::Succeeded;
    case ExtractStatus::WrongPassword: return ArchiveEngine::WrongPassword;
    case ExtractStatus::TooNew: return ArchiveEngine::NeedsNewerVersion;
    case ExtractStatus::IndexDamaged: return ArchiveEngine::IndexDamaged;
    case ExtractStatus::Stopped: return ArchiveEngine::Stopped;
    }
    return -1;
}

// Keeps in reason the platform's reason for the run's last failure once the run ends,
// whichever way it ends; what failed before the run is forgotten.
class RunFailureReason {
public:
    explicit RunFailureReason(std::string& reason) : reason(reason)
    {
        reason.clear();
        platform::TakeFailureReason();
    }
    ~RunFailureReason()
    {
        try {
            reason = platform::TakeFailureReason();
        } catch (const std::exception&) {
            // No memory for the text: the run's result still says what happened.
        }
    }
    RunFailureReason(const RunFailureReason&) = delete;
    RunFailureReason& operator=(const RunFailureReason&) = delete;

private:
    std::string& reason;
};

}  // namespace

RunContext ArchiveEngine::ContextFor(ProgressWindow& window) const
{
    return RunContext{presenter, window, stopRequested, WorkerCount()};
}

std::int16_t ArchiveEngine::BuildArchive(const std::vector<std::string>& list,
                                         const std::string& outputPath,
                                         std::vector<std::string>& failedFiles,
                                         const std::string& password, ProgressWindow* window)
{
    return BuildArchive(list, outputPath, failedFiles, password, window, BuildOptions{});
}

std::int16_t ArchiveEngine::BuildArchive(const std::vector<std::string>& list,
                                         const std::string& outputPath,
                                         std::vector<std::string>& failedFiles,
                                         const std::string& password, ProgressWindow* window,
                                         const BuildOptions& options)
{
    BuildReport dropped;
    return BuildArchive(list, outputPath, failedFiles, password, window, options, dropped);
}

std::int16_t ArchiveEngine::BuildArchive(const std::vector<std::string>& list,
                                         const std::string& outputPath,
                                         std::vector<std::string>& failedFiles,
                                         const std::string& password, ProgressWindow* window,
                                         const BuildOptions& options, BuildReport& report)
{
    const RunFailureReason keepReason(failureReason);
    if (list.empty()) {
        ShowMessage(engine_text::ListEmpty, MessageKind::Information);
        return Succeeded;
    }
    // The piece buffers are allocated without throwing; this catches the rest (the list
    // copies, the index text, a worker thread's bookkeeping running out of memory) so
    // that no exception leaves the engine. The output path is then untouched.
    try {
        fileList = list;
        progressWindow = window;
        // Without the program in front the archive could not run: touch no file.
        if (!progressWindow || loadFailed)
            return -1;
        if (StopRequested())
            return Stopped;
        if (!options.encrypt)
            return ResultOf(WriteArchive(ContextFor(*window), selfImage, fileList, outputPath,
                                         MakeVerifierWords(password), options, failedFiles,
                                         report, nullptr));
        if (!seal::Available()) {
            ShowMessage(engine_text::NoEncryptionHere, MessageKind::Error);
            return -1;
        }
        // The key is derived once, before any worker starts and before the output is made.
        seal::Salt salt = seal::RandomSalt();
        if (options.saltForTests && options.saltForTests->size() == sizeof salt.bytes)
            std::memcpy(salt.bytes, options.saltForTests->data(), sizeof salt.bytes);
        std::unique_ptr<seal::ArchiveKey> key;
        switch (seal::DeriveArchiveKey(password, salt, seal::WriterKdf, stopRequested, key)) {
        case seal::Derivation::Derived: break;
        case seal::Derivation::Stopped: return Stopped;
        case seal::Derivation::Failed: return -1;
        }
        const ArchiveSealing sealing{*key, salt, seal::WriterKdf};
        return ResultOf(WriteArchive(ContextFor(*window), selfImage, fileList, outputPath,
                                     SealedVerifierWords(*key), options, failedFiles, report,
                                     &sealing));
    } catch (...) {
        return -1;
    }
}

std::int16_t ArchiveEngine::ExtractArchive(const std::string& folder, const std::string& password,
                                           ProgressWindow* window)
{
    std::vector<EntryReport> reports;
    return ExtractArchive(folder, password, window, ExtractOptions{}, reports);
}

std::int16_t ArchiveEngine::ExtractArchive(const std::string& folder, const std::string& password,
                                           ProgressWindow* window, const ExtractOptions& options,
                                           std::vector<EntryReport>& reports)
{
    const RunFailureReason keepReason(failureReason);
    reports.clear();
    progressWindow = window;
    if (!window)
        return -1;
    if (StopRequested())
        return Stopped;
    // Allocations inside an entry fail that entry alone. Whatever else the run cannot
    // allocate (the entries, the plan, the ordered work's bookkeeping) ends it here,
    // with every temporary file gone and every earlier file as it was.
    try {
        LoadedIndex index = LoadIndex(selfImage, indexOffset.value_or(0), indexArea);
        if (index.status == format::IndexStatus::Sealed) {
            switch (OpenSealedIndex(selfImage, password, stopRequested, index)) {
            case SealedOpening::Opened: break;
            case SealedOpening::WrongPassword:
                ShowMessage(engine_text::IncorrectPassword, MessageKind::Error);
                return WrongPassword;
            case SealedOpening::Stopped: return Stopped;
            case SealedOpening::Damaged:
                ShowMessage(engine_text::IndexDamaged, MessageKind::Error);
                return IndexDamaged;
            case SealedOpening::Unavailable:
                ShowMessage(engine_text::NoEncryptionHere, MessageKind::Error);
                return NeedsNewerVersion;
            }
        }
        std::vector<const unsigned char*> locations;
        LocateVerifier(locations);
        const ArchiveContents archive{selfImage, index, StoredVerifierWords(locations)};
        return ResultOf(ExtractEntries(ContextFor(*window), archive, password, folder, options,
                                       reports));
    } catch (const std::exception&) {
        reports.clear();
        try {
            ShowMessage(engine_text::OutOfMemory, MessageKind::Error);
        } catch (const std::exception&) {
            // Not even the message could be had; the status still says why.
        }
        return OutOfMemory;
    }
}
