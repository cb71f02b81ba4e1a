// SPDX-License-Identifier: MIT
// The archive writer: the self image, one zlib block per stored file, the two verifier
// words and the index (in the area, or in a block before the words), in that order. Nothing is held whole: the self image and
// every file go through in pieces, and the archive takes the output's place only once
// it is complete. One failing file never stops a run: it is left out, with its reason,
// and the run goes on.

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

// The run inside the opened output; leftOut gets what is left out.
BuildStatus WriteInto(ArchiveOutput& output, const RunContext& run, const ArchiveToWrite& archive,
                      std::vector<LeftOutInput>& leftOut)
{
    // Refused before any file is read, counted after the walk; an index too large for
    // the area goes into an index block, itself capped (checked when it is made).
    SurveyedInputs surveyed;
    if (archive.inputs.size() <= format::MostEntries)
        surveyed = SurveyInputs(archive.inputs, archive.options.windowsNames, run.workers);
    if (archive.inputs.size() > format::MostEntries ||
        surveyed.StoredCount() > format::MostEntries) {
        run.ShowMessage(engine_text::IndexTooLong, MessageKind::Warning);
        return BuildStatus::IndexTooLong;
    }
    leftOut = std::move(surveyed.leftOut);
    run.progress.SetByteTotal(TotalSize(surveyed.listed.files));

    switch (CopySelfImage(run, archive.selfImage, output)) {
    case CopyOutcome::Copied: break;
    case CopyOutcome::Failed: return BuildStatus::NotWritten;
    case CopyOutcome::Stopped: return BuildStatus::Stopped;
    }

    WrittenBlocks blocks;
    blocks.indexText = format::IndexHeader;
    blocks.leftOut = std::move(leftOut);
    const BlocksOutcome written =
        WriteBlocks(run, surveyed.listed, output, archive.sealing, blocks);
    leftOut = std::move(blocks.leftOut);
    switch (written) {
    case BlocksOutcome::Written: break;
    case BlocksOutcome::WriteFailed: return BuildStatus::NotWritten;
    case BlocksOutcome::Stopped: return BuildStatus::Stopped;
    }
    // What only the blocks needed goes before the index is ended and deflated: a million
    // entries' list and attributes weigh more than their index.
    surveyed.listed = ListedFiles();
    std::vector<format::Record> records =
        IndexRecords(blocks.attributes, surveyed.folders, surveyed.links);
    std::vector<format::EntryAttributes>().swap(blocks.attributes);
    switch (WriteIndexTail(output,
                           {std::move(blocks.indexText), std::move(records), blocks.pieceTables,
                            archive.verifier},
                           archive.sealing, run.workers)) {
    case TailOutcome::Written: break;
    case TailOutcome::TooLarge:
        run.ShowMessage(engine_text::IndexTooLong, MessageKind::Warning);
        return BuildStatus::IndexTooLong;
    case TailOutcome::WriteFailed: return BuildStatus::TailNotWritten;
    }
    if (run.StopRequested())
        return BuildStatus::Stopped;
    // An archive that was not completely flushed, closed and made executable is no archive.
    switch (output.Finish()) {
    case ArchiveOutput::Result::Done: return BuildStatus::Written;
    case ArchiveOutput::Result::Exists: return BuildStatus::OutputExists;
    case ArchiveOutput::Result::Failed: break;
    }
    return BuildStatus::TailNotWritten;
}

}  // namespace

BuildResult WriteArchive(const RunContext& run, const ArchiveToWrite& archive)
{
    BuildResult result;
    ArchiveOutput output;
    switch (output.Open(archive.outputPath, !archive.options.replaceExisting)) {
    case ArchiveOutput::Result::Done:
        result.status = WriteInto(output, run, archive, result.leftOut);
        break;
    case ArchiveOutput::Result::Exists: result.status = BuildStatus::OutputExists; break;
    case ArchiveOutput::Result::Failed:
        run.ShowMessage(engine_text::CannotCreateOutput, MessageKind::Warning);
        result.status = BuildStatus::OutputNotCreated;
        break;
    }
    if (result.status != BuildStatus::Written)
        result.systemReason = output.FailureReason();
    return result;
}
