// SPDX-License-Identifier: MIT
#include "bench/floors.h"

#include <zlib.h>

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <memory>
#include <new>
#include <vector>

#include "bench/posix_file.h"
#include "engine/format/archive_format.h"

namespace {

// Does an archive's compressing and inflating directly with zlib, one file after another, for
// times to compare the engine with. RunWriterFloor lays down the self image, the compressed blocks
// without gaps and a tail of zeros, and saves both sizes of each block as text. RunExtractorFloor
// finds the blocks only through those sizes, so it must run after the writer floor, with the same
// corpus order and self image size.
struct BlockSizes {
    std::uint64_t uncompressed;
    std::uint64_t compressed;
};

bool Fail(const char* what, const std::string& path)
{
    std::fprintf(stderr, "%s: %s\n", what, path.c_str());
    return false;
}

bool SaveSizes(const std::string& path, const std::vector<BlockSizes>& sizes)
{
    std::ofstream out(path, std::ios::trunc);
    for (const BlockSizes& entry : sizes)
        out << entry.uncompressed << ' ' << entry.compressed << '\n';
    // Flushing before the test brings out write errors that buffering would still hide.
    return static_cast<bool>(out.flush());
}

bool LoadSizes(const std::string& path, std::vector<BlockSizes>& sizes)
{
    std::ifstream in(path);
    for (BlockSizes entry{}; in >> entry.uncompressed >> entry.compressed;)
        sizes.push_back(entry);
    // Running out of input sets eof, while a file that cannot be opened or a word that is not a
    // number stops the loop without it. An empty file passes here with no sizes, so the caller
    // compares the count.
    return in.eof();
}

}  // namespace

bool CompressWhole(const std::string& path, CompressedFile& compressed)
{
    std::unique_ptr<unsigned char[]> data;
    if (!ReadWhole(path, data, compressed.size))
        return Fail("cannot read", path);
    // compressBound gives the worst case, so the block cannot outgrow its buffer. blockSize goes
    // in as the capacity and comes back as the bytes used.
    uLongf blockSize = compressBound(compressed.size);
    compressed.block.reset(new (std::nothrow) unsigned char[blockSize]);
    if (!compressed.block || compress2(compressed.block.get(), &blockSize, data.get(),
                                       compressed.size, format::CompressionLevel) != Z_OK)
        return Fail("cannot compress", path);
    compressed.blockSize = blockSize;
    return true;
}

bool RunWriterFloor(const Corpus& corpus, const std::string& selfImagePath,
                    const std::string& outputPath, const std::string& sizesPath,
                    Stopwatch& stopwatch)
{
    std::unique_ptr<unsigned char[]> selfImage;
    std::size_t selfImageSize = 0;
    if (!ReadWhole(selfImagePath, selfImage, selfImageSize))
        return Fail("cannot read the self image", selfImagePath);
    std::vector<BlockSizes> sizes;
    // Reserved ahead so that growing the list does not fall within the timed part.
    sizes.reserve(corpus.files.size());
    const std::vector<unsigned char> tail(format::VerifierSize + format::IndexAreaSize);

    stopwatch.Start();
    PosixOutput output(outputPath);
    output.Write(selfImage.get(), selfImageSize);
    for (const CorpusFile& file : corpus.files) {
        // Scoped to one pass, so each block is freed before the next file is read and memory does
        // not add up over the corpus.
        CompressedFile compressed;
        if (!CompressWhole(file.path, compressed))
            return false;
        output.Write(compressed.block.get(), compressed.blockSize);
        sizes.push_back({compressed.size, compressed.blockSize});
    }
    output.Write(tail.data(), tail.size());
    const bool written = output.Close();
    stopwatch.Stop();

    if (!written)
        return Fail("cannot write", outputPath);
    // Fail is called only when saving failed, and its false then becomes the result.
    return SaveSizes(sizesPath, sizes) || Fail("cannot write", sizesPath);
}

bool RunExtractorFloor(const std::string& floorOutputPath, std::size_t selfImageSize,
                       const std::string& sizesPath, const Corpus& corpus,
                       const std::string& folder, Stopwatch& stopwatch)
{
    std::unique_ptr<unsigned char[]> image;
    std::size_t imageSize = 0;
    if (!ReadWhole(floorOutputPath, image, imageSize))
        return Fail("cannot read", floorOutputPath);
    std::vector<BlockSizes> sizes;
    if (!LoadSizes(sizesPath, sizes) || sizes.size() != corpus.files.size())
        return Fail("cannot read the block sizes in", sizesPath);
    // With a self image of 327680 bytes and blocks of 1000 and 500, the end is 329180, which must
    // lie within the file. Checking the sum here lets the timed loop step through the blocks
    // without bounds tests.
    std::uint64_t blocksEnd = selfImageSize;
    for (const BlockSizes& entry : sizes)
        blocksEnd += entry.compressed;
    if (blocksEnd > imageSize)
        return Fail("the blocks run past the end of", floorOutputPath);

    stopwatch.Start();
    const unsigned char* block = image.get() + selfImageSize;
    for (std::size_t i = 0; i < sizes.size(); ++i) {
        // Capacity going in, bytes produced coming out: a block that inflates to more than its
        // recorded size makes uncompress fail, and one that gives less is caught by the
        // comparison.
        uLongf length = sizes[i].uncompressed;
        std::unique_ptr<unsigned char[]> data(new (std::nothrow) unsigned char[length]);
        if (!data || uncompress(data.get(), &length, block, sizes[i].compressed) != Z_OK ||
            length != sizes[i].uncompressed)
            return Fail("cannot inflate the block of", corpus.files[i].path);
        const std::string path = folder + "/" + format::StoredName(corpus.files[i].path);
        PosixOutput output(path);
        output.Write(data.get(), length);
        if (!output.Close())
            return Fail("cannot write", path);
        // Blocks lie back to back, so the compressed size leads straight to the next one.
        block += sizes[i].compressed;
    }
    stopwatch.Stop();
    return true;
}
