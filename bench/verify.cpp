#include "bench/verify.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <system_error>
#include <vector>

#include "engine/format/archive_format.h"

namespace {

std::uint64_t FileSize(const std::string& path)
{
    std::error_code error;
    const std::uintmax_t size = std::filesystem::file_size(path, error);
    return error ? 0 : size;
}

bool SameBytes(const std::string& first, const std::string& second)
{
    std::error_code error;
    const std::uintmax_t size = std::filesystem::file_size(first, error);
    return !error && FileSize(second) == size && SamePrefix(first, second, size);
}

}  // namespace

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

bool SameBlocksAsFloor(const std::string& archivePath, const std::string& floorOutputPath)
{
    const std::uint64_t size = FileSize(archivePath);
    const std::uint64_t tail = format::VerifierSize + format::IndexAreaSize;
    if (size < tail || FileSize(floorOutputPath) != size) {
        std::fprintf(stderr, "the archive is %llu bytes, the floor's output %llu\n",
                     static_cast<unsigned long long>(size),
                     static_cast<unsigned long long>(FileSize(floorOutputPath)));
        return false;
    }
    if (!SamePrefix(archivePath, floorOutputPath, size - tail)) {
        std::fprintf(stderr, "the archive's self image or blocks differ from the floor's\n");
        return false;
    }
    return true;
}

bool ExtractedAsCorpus(const Corpus& corpus, const std::string& folder)
{
    int differing = 0;
    for (const CorpusFile& file : corpus.files) {
        const std::string extracted = folder + "/" + format::StoredName(file.path);
        if (!SameBytes(file.path, extracted) && ++differing <= 5)
            std::fprintf(stderr, "%s differs from %s\n", extracted.c_str(), file.path.c_str());
    }
    if (differing > 0)
        std::fprintf(stderr, "%d of %zu files in %s differ from the corpus\n", differing,
                     corpus.files.size(), folder.c_str());
    return differing == 0;
}
