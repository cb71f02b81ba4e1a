// SPDX-License-Identifier: MIT
// The engine's runs: each checks what the design asks of its caller, hands the run its
// context, and returns the run's one result.

#include <cstring>
#include <exception>
#include <memory>
#include <new>

#include "engine/archive_engine.h"
#include "engine/blowfish/password_verifier.h"
#include "engine/extract/extractor.h"
#include "engine/extract/index_loading.h"
#include "engine/format/block_codec.h"
#include "engine/platform/private_memory.h"
#include "engine/run/engine_texts.h"
#include "engine/seal/archive_key.h"
#include "engine/write/archive_writer.h"

namespace {

// Sealed archives are of scheme 3 (zstd blocks) where this build has zstd, else of scheme 2.
#ifdef QUILLPACK_ZSTD
constexpr format::BlockCodec SealedBlockCodec = format::BlockCodec::Zstd;
#else
constexpr format::BlockCodec SealedBlockCodec = format::BlockCodec::Zlib;
#endif

BuildResult Ended(BuildStatus status)
{
    BuildResult result;
    result.status = status;
    return result;
}

ExtractResult Ended(ExtractStatus status)
{
    ExtractResult result;
    result.status = status;
    return result;
}

}  // namespace

RunContext ArchiveEngine::ContextFor(ProgressWindow& window) const
{
    return RunContext{presenter, window, stopRequested, WorkerCount()};
}

BuildResult ArchiveEngine::Build(const std::vector<std::string>& list,
                                 const std::string& outputPath, std::string_view password,
                                 ProgressWindow* window, const BuildOptions& options)
{
    if (list.empty()) {
        ShowMessage(engine_text::ListEmpty, MessageKind::Information);
        return Ended(BuildStatus::ListEmpty);
    }
    // The piece buffers are allocated without throwing; this catches the rest (the list
    // copies, the index text, a worker thread's bookkeeping running out of memory) so
    // that no exception leaves the engine. The output path is then untouched.
    try {
        fileList = list;
        progressWindow = window;
        // Without the program in front the archive could not run: touch no file.
        if (!progressWindow || loadFailed)
            return Ended(BuildStatus::NotStarted);
        if (StopRequested())
            return Ended(BuildStatus::Stopped);
        if (!options.encrypt)
            return WriteArchive(ContextFor(*window), {selfImage, fileList, outputPath,
                                                      MakeVerifierWords(password), options,
                                                      nullptr});
        if (!seal::Available()) {
            ShowMessage(engine_text::NoEncryptionHere, MessageKind::Error);
            return Ended(BuildStatus::NoEncryption);
        }
        // The key is derived once, before any worker starts and before the output is made.
        KeepMemoryPrivate();
        seal::Salt salt = seal::RandomSalt();
        if (options.saltForTests && options.saltForTests->size() == sizeof salt.bytes)
            std::memcpy(salt.bytes, options.saltForTests->data(), sizeof salt.bytes);
        std::unique_ptr<seal::ArchiveKey> key;
        switch (seal::DeriveArchiveKey(password, salt, seal::WriterKdf, stopRequested, key)) {
        case seal::Derivation::Derived: break;
        case seal::Derivation::Stopped: return Ended(BuildStatus::Stopped);
        case seal::Derivation::Failed: return Ended(BuildStatus::KeyNotDerived);
        }
        const ArchiveSealing sealing{*key, salt, seal::WriterKdf, options.chunkLogForTests,
                                     SealedBlockCodec, options.zstdLevel};
        return WriteArchive(ContextFor(*window), {selfImage, fileList, outputPath,
                                                  SealedVerifierWords(*key), options, &sealing});
    } catch (...) {
        return Ended(BuildStatus::OutOfMemory);
    }
}

ExtractResult ArchiveEngine::Extract(const std::string& folder, std::string_view password,
                                     ProgressWindow* window, const ExtractOptions& options)
{
    progressWindow = window;
    if (!window)
        return Ended(ExtractStatus::NotStarted);
    if (StopRequested())
        return Ended(ExtractStatus::Stopped);
    // Allocations inside an entry fail that entry alone. Whatever else the run cannot
    // allocate (the entries, the plan, the ordered work's bookkeeping) ends it here,
    // with every temporary file gone and every earlier file as it was.
    try {
        const OpenedIndex opened =
            OpenIndex({selfImage, indexOffset.value_or(0), indexArea}, password, stopRequested);
        switch (opened.opening) {
        case IndexOpening::Opened: break;
        case IndexOpening::TooNew:
            ShowMessage(engine_text::NeedsNewerVersion, MessageKind::Error);
            return Ended(ExtractStatus::TooNew);
        case IndexOpening::Damaged:
            ShowMessage(engine_text::IndexDamaged, MessageKind::Error);
            return Ended(ExtractStatus::IndexDamaged);
        case IndexOpening::WrongPassword:
            ShowMessage(engine_text::IncorrectPassword, MessageKind::Error);
            return Ended(ExtractStatus::WrongPassword);
        case IndexOpening::Stopped: return Ended(ExtractStatus::Stopped);
        case IndexOpening::NoEncryption:
            ShowMessage(engine_text::NoEncryptionHere, MessageKind::Error);
            return Ended(ExtractStatus::NoEncryption);
        case IndexOpening::KeyDerivationTooCostly:
            ShowMessage(engine_text::KeyDerivationTooCostly, MessageKind::Error);
            return Ended(ExtractStatus::KeyDerivationTooCostly);
        case IndexOpening::KeyDerivationTooWeak:
            ShowMessage(engine_text::KeyDerivationTooWeak, MessageKind::Error);
            return Ended(ExtractStatus::KeyDerivationTooWeak);
        }
        std::vector<const unsigned char*> locations;
        LocateVerifier(locations);
        const ArchiveContents archive{selfImage, opened.loaded, StoredVerifierWords(locations)};
        return ExtractEntries(ContextFor(*window), archive, {password, folder, options});
    } catch (const std::exception&) {
        try {
            ShowMessage(engine_text::OutOfMemory, MessageKind::Error);
        } catch (const std::exception&) {
            // Not even the message could be had; the status still says why.
        }
        return Ended(ExtractStatus::OutOfMemory);
    }
}
