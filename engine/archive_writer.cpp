// The archive writer: the self image, one zlib block per listed file, the two verifier
// words and the index area, in that order. The index text grows while the blocks are
// written. One failing file never stops a run: it goes to failedFiles and the run goes
// on. Each file is held whole with its block buffer, both released before the next.

#include <zlib.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "engine/archive_engine.h"
#include "engine/executable_mode.h"
#include "engine/format/archive_format.h"
#include "engine/output_file.h"

namespace {

constexpr int CompressionLevel = 4;

enum class FileOutcome { Stored, Failed, WriteFailed };

// Reads, compresses and writes one listed file and adds its entry line. A file is
// Failed when it cannot be read, its buffers cannot be had, zlib refuses it, or the
// index could not describe it: readers take sizes and the running distance (the blocks
// and the 8 verifier bytes) as signed 32-bit numbers. WriteFailed: the output broke.
FileOutcome StoreFile(ArchiveEngine& engine, const std::string& path, OutputFile& output,
                      std::uint64_t& blocksWritten, std::string& indexText)
{
    std::unique_ptr<unsigned char[]> data;
    std::uint32_t size = 0;
    if (engine.ReadWholeFile(path, data, size) != 0 || size > format::MaxStoredSize)
        return FileOutcome::Failed;

    uLongf blockSize = compressBound(size);
    std::unique_ptr<unsigned char[]> block(new (std::nothrow) unsigned char[blockSize]);
    if (!block || compress2(block.get(), &blockSize, data.get(), size, CompressionLevel) != Z_OK)
        return FileOutcome::Failed;
    if (blocksWritten + blockSize + format::VerifierSize > format::MaxStoredSize)
        return FileOutcome::Failed;

    if (!output.Write(block.get(), blockSize))
        return FileOutcome::WriteFailed;
    blocksWritten += blockSize;
    indexText += format::EntryLine(path, size, static_cast<std::uint32_t>(blockSize));
    return FileOutcome::Stored;
}

// The self image, read by position in pieces.
bool CopySelfImage(const InputFile& image, OutputFile& output)
{
    constexpr std::size_t PieceSize = 1 << 20;
    std::vector<unsigned char> piece(PieceSize);
    for (std::int64_t at = 0; at < image.Size();) {
        const auto length =
            static_cast<std::size_t>(std::min<std::int64_t>(PieceSize, image.Size() - at));
        if (!image.ReadAt(at, piece.data(), length) || !output.Write(piece.data(), length))
            return false;
        at += static_cast<std::int64_t>(length);
    }
    return true;
}

// The verifier words (first word first, 4 bytes each, least significant byte first),
// the index text, and zero bytes up to the end of the index area: none when the text
// fills the area or runs past it, in which case it is kept whole.
std::string ArchiveTail(const std::vector<std::uint32_t>& words, const std::string& indexText,
                        std::size_t areaSize)
{
    std::string tail;
    tail.reserve(words.size() * format::VerifierWordSize +
                 (indexText.size() > areaSize ? indexText.size() : areaSize));
    for (const std::uint32_t word : words) {
        unsigned char bytes[format::VerifierWordSize];
        format::StoreWord(word, bytes);
        tail.append(reinterpret_cast<const char*>(bytes), sizeof bytes);
    }
    tail += indexText;
    if (indexText.size() < areaSize)
        tail.append(areaSize - indexText.size(), '\0');
    return tail;
}

}  // namespace

std::int16_t ArchiveEngine::BuildArchive(const std::vector<std::string>& list,
                                         const std::string& outputPath,
                                         std::vector<std::string>& failedFiles,
                                         const std::string& password, ProgressWindow* window)
{
    if (list.empty()) {
        ShowMessage("List empty, nothing to do.", MessageKind::Information);
        return 0;
    }
    // The file buffers are allocated without throwing; this catches the rest (the list
    // copies and the index text running out of memory) so that no exception leaves the
    // engine. The run then stopped short, and the output is incomplete.
    try {
        fileList = list;
        return WriteArchive(outputPath, failedFiles, password, window);
    } catch (...) {
        return -1;
    }
}

std::int16_t ArchiveEngine::WriteArchive(const std::string& outputPath,
                                         std::vector<std::string>& failedFiles,
                                         const std::string& password, ProgressWindow* window)
{
    progressWindow = window;
    if (!progressWindow)
        return -1;
    // Without the program in front the archive could not run: touch no file.
    if (loadFailed)
        return -1;

    const bool replaced = OutputExists(outputPath);
    OutputFile output;
    const bool opened = output.Open(outputPath);
    std::vector<std::uint32_t> words;
    MakeVerifier(password, words);
    if (!opened) {
        ShowMessage("I cannot create an output file. Check the permissions on the path and try "
                    "again.",
                    MessageKind::Warning);
        return -2;
    }

    if (!CopySelfImage(selfImage, output)) {
        output.Close();
        return -1;
    }

    std::string indexText = format::IndexHeader;
    std::uint64_t blocksWritten = 0;
    for (const std::string& path : fileList) {
        switch (StoreFile(*this, path, output, blocksWritten, indexText)) {
        case FileOutcome::Stored:
            progressWindow->StepProgress();
            break;
        case FileOutcome::Failed:
            failedFiles.push_back(path);
            break;
        case FileOutcome::WriteFailed:
            output.Close();
            return -1;
        }
    }
    indexText += format::EndMarker;

    const std::size_t areaSize = static_cast<std::size_t>(indexAreaSize);
    std::int16_t status = 0;
    if (indexText.size() > areaSize)
        status = -6;
    const std::string tail = ArchiveTail(words, indexText, areaSize);
    if (!output.Write(tail.data(), tail.size()))
        status = -6;
    // An archive that was not completely flushed and closed is no archive.
    if (!output.Close())
        status = -6;
    // A complete archive must be runnable.
    if (status == 0 && !MakeExecutable(outputPath, replaced))
        status = -6;
    return status;
}
