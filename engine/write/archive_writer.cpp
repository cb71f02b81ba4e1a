// SPDX-License-Identifier: MIT
// The archive writer: the self image, one zlib block per listed file, the two verifier
// words and the index area, in that order. Nothing is held whole: the self image and
// every file go through in pieces, and the archive takes the output's place only once
// it is complete. One failing file never stops a run: it goes to failedFiles and the
// run goes on.

#include "engine/write/archive_writer.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>

#include "engine/format/archive_format.h"
#include "engine/platform/archive_output.h"
#include "engine/run/engine_texts.h"
#include "engine/write/block_writer.h"
#include "engine/write/index_budget.h"
#include "engine/write/listed_file.h"

namespace {

enum class CopyOutcome { Copied, Failed, Stopped };

// Copies the self image to the output piece by piece.
CopyOutcome CopySelfImage(const RunContext& run, const InputFile& image, ArchiveOutput& output)
{
    std::unique_ptr<unsigned char[]> buffer(new (std::nothrow) unsigned char[format::PieceSize]);
    if (!buffer)
        return CopyOutcome::Failed;
    for (std::int64_t offset = 0; offset < image.Size();) {
        if (run.StopRequested())
            return CopyOutcome::Stopped;
        const std::size_t length = static_cast<std::size_t>(
            std::min<std::int64_t>(format::PieceSize, image.Size() - offset));
        if (!image.ReadAt(offset, buffer.get(), length) || !output.Write(buffer.get(), length))
            return CopyOutcome::Failed;
        offset += static_cast<std::int64_t>(length);
    }
    return CopyOutcome::Copied;
}

// The verifier words (first word first, 4 bytes each, least significant byte first),
// the index text, and zero bytes up to the end of the index area.
std::string ArchiveTail(VerifierWords verifier, const std::string& indexText, std::size_t areaSize)
{
    std::string tail;
    tail.reserve(format::VerifierSize + areaSize);
    for (const std::uint32_t word : {verifier.left, verifier.right}) {
        unsigned char bytes[format::VerifierWordSize];
        format::StoreWord(word, bytes);
        tail.append(reinterpret_cast<const char*>(bytes), sizeof bytes);
    }
    tail += indexText;
    tail.append(areaSize - indexText.size(), '\0');
    return tail;
}

std::uint64_t TotalSize(const std::vector<ListedFile>& files)
{
    std::uint64_t total = 0;
    for (const ListedFile& file : files)
        total += file.size;
    return total;
}

}  // namespace

WriteStatus WriteArchive(const RunContext& run, const InputFile& selfImage,
                         const std::vector<std::string>& listedPaths,
                         const std::string& outputPath, VerifierWords verifier,
                         const BuildOptions& options, std::vector<std::string>& failedFiles)
{
    ArchiveOutput output;
    switch (output.Open(outputPath, !options.replaceExisting)) {
    case ArchiveOutput::Result::Done: break;
    case ArchiveOutput::Result::Exists: return WriteStatus::OutputExists;
    case ArchiveOutput::Result::Failed:
        run.ShowMessage(engine_text::CannotCreateOutput, MessageKind::Warning);
        return WriteStatus::OutputNotCreated;
    }

    const std::size_t areaSize = static_cast<std::size_t>(format::IndexAreaSize);
    const std::vector<ListedFile> files = SurveyListedFiles(listedPaths);
    if (LongestIndexText(files) > areaSize) {
        run.ShowMessage(engine_text::IndexTooLong, MessageKind::Warning);
        return WriteStatus::IndexTooLong;
    }
    run.progress.SetByteTotal(TotalSize(files));

    switch (CopySelfImage(run, selfImage, output)) {
    case CopyOutcome::Copied: break;
    case CopyOutcome::Failed: return WriteStatus::NotWritten;
    case CopyOutcome::Stopped: return WriteStatus::Stopped;
    }

    std::string indexText = format::IndexHeader;
    switch (WriteBlocks(run, files, output, failedFiles, indexText)) {
    case BlocksOutcome::Written: break;
    case BlocksOutcome::WriteFailed: return WriteStatus::NotWritten;
    case BlocksOutcome::Stopped: return WriteStatus::Stopped;
    }
    indexText += format::EndMarker;
    // The survey's estimate allows compressBound per file; a file of several pieces may
    // have needed a few bytes more.
    if (indexText.size() > areaSize) {
        run.ShowMessage(engine_text::IndexTooLong, MessageKind::Warning);
        return WriteStatus::IndexTooLong;
    }

    const std::string tail = ArchiveTail(verifier, indexText, areaSize);
    if (!output.Write(tail.data(), tail.size()))
        return WriteStatus::TailNotWritten;
    if (run.StopRequested())
        return WriteStatus::Stopped;
    // An archive that was not completely flushed, closed and made executable is no archive.
    switch (output.Finish()) {
    case ArchiveOutput::Result::Done: return WriteStatus::Written;
    case ArchiveOutput::Result::Exists: return WriteStatus::OutputExists;
    case ArchiveOutput::Result::Failed: break;
    }
    return WriteStatus::TailNotWritten;
}
