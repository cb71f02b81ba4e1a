// SPDX-License-Identifier: MIT
// The archive writer: the self image, one zlib block per stored file, the two verifier
// words and the index (in the area, or in a block before the words), in that order. Nothing is held whole: the self image and
// every file go through in pieces, and the archive takes the output's place only once
// it is complete. One failing file never stops a run: it goes to failedFiles and the
// run goes on.

#include "engine/write/archive_writer.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>
#include <utility>

#include "engine/format/archive_format.h"
#include "engine/format/archive_index.h"
#include "engine/platform/archive_output.h"
#include "engine/run/engine_texts.h"
#include "engine/write/block_writer.h"
#include "engine/write/index_records.h"
#include "engine/write/index_tail.h"
#include "engine/write/input_survey.h"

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

std::uint64_t TotalSize(const std::vector<ListedFile>& files)
{
    std::uint64_t total = 0;
    for (const ListedFile& file : files)
        total += file.size;
    return total;
}

}  // namespace

WriteStatus WriteArchive(const RunContext& run, const InputFile& selfImage,
                         const std::vector<std::string>& inputs, const std::string& outputPath,
                         VerifierWords verifier, const BuildOptions& options,
                         std::vector<std::string>& failedFiles, BuildReport& report,
                         const ArchiveSealing* sealing)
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
    // Refused before any file is read, counted after the walk; an index too large for
    // the area goes into an index block, itself capped (checked when it is made).
    SurveyedInputs surveyed;
    if (inputs.size() <= format::MostEntries)
        surveyed = SurveyInputs(inputs, options.windowsNames, run.workers, report);
    if (inputs.size() > format::MostEntries || surveyed.StoredCount() > format::MostEntries) {
        run.ShowMessage(engine_text::IndexTooLong, MessageKind::Warning);
        return WriteStatus::IndexTooLong;
    }
    failedFiles.insert(failedFiles.end(), surveyed.failed.begin(), surveyed.failed.end());
    run.progress.SetByteTotal(TotalSize(surveyed.listed.files));

    switch (CopySelfImage(run, selfImage, output)) {
    case CopyOutcome::Copied: break;
    case CopyOutcome::Failed: return WriteStatus::NotWritten;
    case CopyOutcome::Stopped: return WriteStatus::Stopped;
    }

    std::string index = format::IndexHeader;
    std::vector<format::EntryAttributes> attributes;
    std::vector<format::PieceTableRecord> pieceTables;
    switch (WriteBlocks(run, surveyed.listed, output, failedFiles, index, attributes,
                        pieceTables, sealing)) {
    case BlocksOutcome::Written: break;
    case BlocksOutcome::WriteFailed: return WriteStatus::NotWritten;
    case BlocksOutcome::Stopped: return WriteStatus::Stopped;
    }
    // What only the blocks needed goes before the index is ended and deflated: a million
    // entries' list and attributes weigh more than their index.
    surveyed.listed = ListedFiles();
    std::vector<format::Record> records = IndexRecords(attributes, surveyed.folders, surveyed.links);
    std::vector<format::EntryAttributes>().swap(attributes);
    switch (WriteIndexTail(output, std::move(index), std::move(records), pieceTables, verifier,
                           areaSize, sealing, run.workers)) {
    case TailOutcome::Written: break;
    case TailOutcome::TooLarge:
        run.ShowMessage(engine_text::IndexTooLong, MessageKind::Warning);
        return WriteStatus::IndexTooLong;
    case TailOutcome::WriteFailed: return WriteStatus::TailNotWritten;
    }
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
