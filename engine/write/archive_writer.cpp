// SPDX-License-Identifier: MIT
// The archive writer: the self image, one zlib block per listed file, the two verifier
// words and the index area, in that order. Nothing is held whole: the self image and
// every file go through in pieces, and the archive takes the output's place only once
// it is complete. One failing file never stops a run: it goes to failedFiles and the
// run goes on.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "engine/archive_engine.h"
#include "engine/platform/archive_output.h"
#include "engine/write/block_writer.h"
#include "engine/format/archive_format.h"
#include "engine/write/index_budget.h"
#include "engine/write/listed_file.h"

namespace {

constexpr char CannotCreate[] =
    "I cannot create an output file. Check the permissions on the path and try again.";
constexpr char IndexTooLong[] =
    "Too many files for one archive: the index holds 102400 bytes of names and sizes.";

enum class CopyOutcome { Copied, Failed, Stopped };

// Copies the self image to the output piece by piece.
CopyOutcome CopySelfImage(const ArchiveEngine& engine, ArchiveOutput& output)
{
    const InputFile& image = engine.SelfImage();
    std::unique_ptr<unsigned char[]> buffer(new (std::nothrow) unsigned char[format::PieceSize]);
    if (!buffer)
        return CopyOutcome::Failed;
    for (std::int64_t offset = 0; offset < image.Size();) {
        if (engine.StopRequested())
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
std::string ArchiveTail(const std::vector<std::uint32_t>& words, const std::string& indexText,
                        std::size_t areaSize)
{
    std::string tail;
    tail.reserve(words.size() * format::VerifierWordSize + areaSize);
    for (const std::uint32_t word : words) {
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
    if (list.empty()) {
        ShowMessage("List empty, nothing to do.", MessageKind::Information);
        return 0;
    }
    // The piece buffers are allocated without throwing; this catches the rest (the list
    // copies, the index text, a worker thread's bookkeeping running out of memory) so
    // that no exception leaves the engine. The output path is then untouched.
    try {
        fileList = list;
        return WriteArchive(outputPath, failedFiles, password, window, options);
    } catch (...) {
        return -1;
    }
}

std::int16_t ArchiveEngine::WriteArchive(const std::string& outputPath,
                                         std::vector<std::string>& failedFiles,
                                         const std::string& password, ProgressWindow* window,
                                         const BuildOptions& options)
{
    progressWindow = window;
    if (!progressWindow)
        return -1;
    // Without the program in front the archive could not run: touch no file.
    if (loadFailed)
        return -1;
    if (StopRequested())
        return Stopped;

    ArchiveOutput output;
    const ArchiveOutput::Result opened = output.Open(outputPath, !options.replaceExisting);
    std::vector<std::uint32_t> words;
    MakeVerifier(password, words);
    if (opened == ArchiveOutput::Result::Exists)
        return OutputExists;
    if (opened != ArchiveOutput::Result::Done) {
        ShowMessage(CannotCreate, MessageKind::Warning);
        return -2;
    }

    const std::size_t areaSize = static_cast<std::size_t>(indexAreaSize);
    const std::vector<ListedFile> files = SurveyListedFiles(fileList);
    if (LongestIndexText(files) > areaSize) {
        ShowMessage(IndexTooLong, MessageKind::Warning);
        return -6;
    }
    progressWindow->SetByteTotal(TotalSize(files));

    switch (CopySelfImage(*this, output)) {
    case CopyOutcome::Copied: break;
    case CopyOutcome::Failed: return -1;
    case CopyOutcome::Stopped: return Stopped;
    }

    std::string indexText = format::IndexHeader;
    switch (WriteBlocks(*this, files, output, *progressWindow, failedFiles, indexText)) {
    case BlocksOutcome::Written: break;
    case BlocksOutcome::WriteFailed: return -1;
    case BlocksOutcome::Stopped: return Stopped;
    }
    indexText += format::EndMarker;
    // The survey's estimate allows compressBound per file; a file of several pieces may
    // have needed a few bytes more.
    if (indexText.size() > areaSize) {
        ShowMessage(IndexTooLong, MessageKind::Warning);
        return -6;
    }

    const std::string tail = ArchiveTail(words, indexText, areaSize);
    if (!output.Write(tail.data(), tail.size()))
        return -6;
    if (StopRequested())
        return Stopped;
    // An archive that was not completely flushed, closed and made executable is no archive.
    switch (output.Finish()) {
    case ArchiveOutput::Result::Done: return 0;
    case ArchiveOutput::Result::Exists: return OutputExists;
    case ArchiveOutput::Result::Failed: break;
    }
    return -6;
}
