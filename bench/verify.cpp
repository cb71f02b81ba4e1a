// SPDX-License-Identifier: MIT
#include "bench/verify.h"

#include <fcntl.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <new>
#include <sstream>
#include <system_error>
#include <vector>

#include "bench/posix_file.h"
#include "engine/format/archive_format.h"

namespace {

// Checks archives and extracted folders against the corpus by reading them back from disk.
// BlocksDecodeToCorpus takes the index from the archive's end, parses it, works out from the
// summed block lengths where the first block starts, then walks blocks and corpus files in step
// until one fails. ExtractedAsCorpus instead goes on past a differing file to count them all; its
// comparison looks at sizes first and reads contents when they agree. Failures are explained on
// stderr and returned as false.
bool SameBytes(const std::string& first, const std::string& second)
{
    std::error_code error;
    const std::uintmax_t size = std::filesystem::file_size(first, error);
    return !error && FileSize(second) == size && SamePrefix(first, second, size);
}

struct IndexLine {
    std::string name;
    std::uint64_t uncompressed = 0;
    std::uint64_t compressed = 0;
};

// A short read counts as failure, so a range reaching past the end of the file is refused. pread
// leaves the file's own position alone.
bool ReadAt(int file, std::uint64_t offset, void* data, std::size_t length)
{
    return pread(file, data, length, static_cast<off_t>(offset)) == static_cast<ssize_t>(length);
}

// The entry lines between the markers, as the writer formats them.
bool ParseIndexText(const std::string& text, std::vector<IndexLine>& lines)
{
    const std::string header = format::IndexHeader;
    const std::string end = format::EndMarker;
    // The size test keeps header and end marker from overlapping in a short text, and the
    // subtraction below from wrapping.
    if (text.size() < header.size() + end.size() || text.compare(0, header.size(), header) != 0 ||
        text.compare(text.size() - end.size(), end.size(), end) != 0)
        return false;
    std::istringstream body(text.substr(header.size(), text.size() - header.size() - end.size()));
    for (std::string line; std::getline(body, line);) {
        IndexLine entry;
        const std::size_t tab = line.find(format::PathEnd);
        // The search starts at the first separator, so a size separator within the name is not
        // taken for the one between the sizes.
        const std::size_t bar = line.find(format::SizeSeparator, tab);
        if (tab == std::string::npos || bar == std::string::npos)
            return false;
        entry.name = line.substr(0, tab);
        entry.uncompressed = std::stoull(line.substr(tab + 1, bar - tab - 1));
        entry.compressed = std::stoull(line.substr(bar + 1));
        lines.push_back(entry);
    }
    return true;
}

// The block decodes with one uncompress call to the file; the block of a file of at
// most one piece is compress2's, the single-core floor's, byte for byte.
bool BlockDecodesToFile(int archive, std::uint64_t position, const IndexLine& line,
                        const std::string& path)
{
    std::unique_ptr<unsigned char[]> original;
    std::size_t originalSize = 0;
    // The nothrow form gives null when memory runs out, which is then reported as a failed check
    // instead of an exception.
    std::unique_ptr<unsigned char[]> block(new (std::nothrow) unsigned char[line.compressed]);
    std::unique_ptr<unsigned char[]> inflated(new (std::nothrow) unsigned char[line.uncompressed]);
    if (!block || !inflated || !ReadWhole(path, original, originalSize) ||
        !ReadAt(archive, position, block.get(), line.compressed)) {
        std::fprintf(stderr, "cannot check the block of %s\n", path.c_str());
        return false;
    }
    // Goes in as the buffer's capacity and comes out as the number of bytes decoded.
    uLongf length = line.uncompressed;
    // The order matters: the lengths are known to agree before memcmp reads that many bytes from
    // both buffers.
    if (line.name != format::StoredName(path) || line.uncompressed != originalSize ||
        uncompress(inflated.get(), &length, block.get(), line.compressed) != Z_OK ||
        length != originalSize || std::memcmp(inflated.get(), original.get(), length) != 0) {
        std::fprintf(stderr, "the block of %s does not decode to it in one call\n", path.c_str());
        return false;
    }
    if (originalSize <= format::PieceSize) {
        // compressBound is the worst case, so compress2 cannot run out of room; it then sets
        // floorLength to the block's real length.
        uLongf floorLength = compressBound(originalSize);
        std::unique_ptr<unsigned char[]> floor(new (std::nothrow) unsigned char[floorLength]);
        if (!floor ||
            compress2(floor.get(), &floorLength, original.get(), originalSize,
                      format::CompressionLevel) != Z_OK ||
            floorLength != line.compressed ||
            std::memcmp(floor.get(), block.get(), floorLength) != 0) {
            std::fprintf(stderr, "the block of %s is not compress2's\n", path.c_str());
            return false;
        }
    }
    return true;
}

}  // namespace

std::uint64_t FileSize(const std::string& path)
{
    std::error_code error;
    const std::uintmax_t size = std::filesystem::file_size(path, error);
    return error ? 0 : size;
}

// Compares in chunks of at most 1 MiB, so large files need little memory: 2.5 MiB goes as 1, 1 and
// 0.5. A file that ends before length gives a short gcount and so false.
bool SamePrefix(const std::string& first, const std::string& second, std::uint64_t length)
{
    std::ifstream a(first, std::ios::binary);
    std::ifstream b(second, std::ios::binary);
    std::vector<char> chunkA(1 << 20);
    std::vector<char> chunkB(chunkA.size());
    while (a && b && length > 0) {
        const std::streamsize take =
            static_cast<std::streamsize>(length < chunkA.size() ? length : chunkA.size());
        a.read(chunkA.data(), take);
        b.read(chunkB.data(), take);
        if (a.gcount() != take || b.gcount() != take ||
            !std::equal(chunkA.begin(), chunkA.begin() + take, chunkB.begin()))
            return false;
        length -= static_cast<std::uint64_t>(take);
    }
    return length == 0;
}

bool BlocksDecodeToCorpus(const std::string& archivePath, const Corpus& corpus)
{
    const std::uint64_t size = FileSize(archivePath);
    const int archive = open(archivePath.c_str(), O_RDONLY | O_CLOEXEC);
    std::string text(format::IndexAreaSize, '\0');
    // The size is tested before the read because the offset is an unsigned difference, which would
    // wrap for a file smaller than the index area.
    const bool tailRead = archive >= 0 && size >= format::IndexAreaSize + format::VerifierSize &&
                          ReadAt(archive, size - format::IndexAreaSize, text.data(), text.size());
    // Cuts the text at its first zero byte. An area without one gives npos, and min then keeps the
    // full size.
    text.resize(std::min(text.find('\0'), text.size()));
    std::vector<IndexLine> lines;
    if (!tailRead || !ParseIndexText(text, lines) || lines.size() != corpus.files.size()) {
        std::fprintf(stderr, "the index of %s does not list the %zu files\n", archivePath.c_str(),
                     corpus.files.size());
        if (archive >= 0)
            close(archive);
        return false;
    }

    std::uint64_t blocksLength = 0;
    for (const IndexLine& line : lines)
        blocksLength += line.compressed;
    // The blocks lie back to back, followed by the verifier and the index area, so the start is
    // counted from the end. Blocks of 100, 250 and 50 bytes begin 400, 300 and 50 bytes before the
    // verifier.
    std::uint64_t position = size - format::IndexAreaSize - format::VerifierSize - blocksLength;
    bool sound = true;
    for (std::size_t i = 0; i < lines.size() && sound; ++i) {
        sound = BlockDecodesToFile(archive, position, lines[i], corpus.files[i].path);
        position += lines[i].compressed;
    }
    close(archive);
    return sound;
}

bool ExtractedAsCorpus(const Corpus& corpus, const std::string& folder)
{
    int differing = 0;
    for (const CorpusFile& file : corpus.files) {
        const std::string extracted = folder + "/" + format::StoredName(file.path);
        // The counter rises only for a file that differs, and the first five are named: with 7
        // differing there are five lines and then the total.
        if (!SameBytes(file.path, extracted) && ++differing <= 5)
            std::fprintf(stderr, "%s differs from %s\n", extracted.c_str(), file.path.c_str());
    }
    if (differing > 0)
        std::fprintf(stderr, "%d of %zu files in %s differ from the corpus\n", differing,
                     corpus.files.size(), folder.c_str());
    return differing == 0;
}
