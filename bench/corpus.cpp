// SPDX-License-Identifier: MIT
#include "bench/corpus.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <functional>
#include <tuple>
#include <utility>
#include <stdexcept>

#include "bench/content.h"
#include "tests/support/small_program.h"

namespace {

enum class ContentKind { Text, Binary, Random };

constexpr std::uint64_t KiB = 1024;
constexpr std::uint64_t MiB = 1024 * KiB;
constexpr std::uint64_t LargeFileSize = 32 * MiB;
constexpr int MediumFiles = 14;
constexpr int SmallFiles = 1200;
// Also the least length of the chunk buffer given to WriteGenerated, which fills up to this much
// without looking at the buffer's size.
constexpr std::uint64_t ChunkSize = 1 * MiB;

void Fill(ContentGenerator& generator, ContentKind kind, unsigned char* out, std::size_t length)
{
    switch (kind) {
    case ContentKind::Text: generator.FillText(out, length); break;
    case ContentKind::Binary: generator.FillBinary(out, length); break;
    case ContentKind::Random: generator.FillRandom(out, length); break;
    }
}

// Goes round the three kinds: 0 is text, 1 binary, 2 random, 3 text again.
ContentKind KindInTurn(std::uint64_t number)
{
    static const ContentKind kinds[] = {ContentKind::Text, ContentKind::Binary, ContentKind::Random};
    return kinds[number % 3];
}

const char* Extension(ContentKind kind)
{
    switch (kind) {
    case ContentKind::Text: return ".txt";
    case ContentKind::Binary: return ".bin";
    case ContentKind::Random: return ".rnd";
    }
    return "";
}

// The kind of the bytes from here on, and how many of them are of that kind.
using NextStretch = std::function<std::pair<ContentKind, std::uint64_t>()>;

// Writes size bytes chunk by chunk, so the benchmark process itself stays small.
void WriteGenerated(const std::string& path, std::uint64_t size, ContentGenerator& generator,
                    std::vector<unsigned char>& chunk, const NextStretch& nextStretch)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    ContentKind kind = ContentKind::Text;
    std::uint64_t stretchLeft = 0;
    for (std::uint64_t written = 0; written < size;) {
        // Nothing is left at the start, so the first pass asks for a stretch; with size 0 the loop
        // never runs and the file stays empty.
        if (stretchLeft == 0)
            std::tie(kind, stretchLeft) = nextStretch();
        // The smallest limit wins: 2.5 MiB of one kind goes out as 1, 1 and 0.5 MiB, and a stretch
        // that runs past the file's end is cut there.
        const std::size_t length =
            static_cast<std::size_t>(std::min({ChunkSize, size - written, stretchLeft}));
        Fill(generator, kind, chunk.data(), length);
        out.write(reinterpret_cast<const char*>(chunk.data()), static_cast<std::streamsize>(length));
        written += length;
        stretchLeft -= length;
    }
    // A stream that failed to open or write stays failed, so this one check covers every step
    // before it.
    if (!out.flush())
        throw std::runtime_error("cannot write " + path);
}

void WriteGenerated(const std::string& path, ContentKind kind, std::uint64_t size,
                    ContentGenerator& generator, std::vector<unsigned char>& chunk)
{
    WriteGenerated(path, size, generator, chunk, [kind, size] { return std::make_pair(kind, size); });
}

std::string NumberedName(const char* prefix, int number, ContentKind kind)
{
    char name[32];
    // In MakeCorpus, prefix s and number 7 give s0007.bin, since 7 % 3 picks binary.
    std::snprintf(name, sizeof name, "%s%04d%s", prefix, number, Extension(kind));
    return name;
}

}  // namespace

Corpus MakeCorpus(const std::string& folder, std::uint64_t seed)
{
    ContentGenerator generator(seed);
    std::vector<unsigned char> chunk(ChunkSize);
    Corpus corpus;
    auto add = [&](const std::string& name, ContentKind kind, std::uint64_t size) {
        const std::string path = folder + "/" + name;
        WriteGenerated(path, kind, size, generator, chunk);
        // Recorded only after the write, which throws on failure, so the totals count complete
        // files.
        corpus.files.push_back({path, size});
        corpus.totalBytes += size;
        corpus.largestBytes = std::max(corpus.largestBytes, size);
    };

    // Small files first and last, the large one in between, as a user's list might run.
    // The large file is incompressible, so its block buffer is filled all through and the
    // writer's peak memory meets its worst case.
    for (int i = 0; i < SmallFiles / 2; ++i)
        add(NumberedName("s", i, KindInTurn(i)), KindInTurn(i), generator.Between(512, 64 * KiB));
    add("large.rnd", ContentKind::Random, LargeFileSize);
    for (int i = 0; i < MediumFiles; ++i)
        add(NumberedName("m", i, KindInTurn(i)), KindInTurn(i), generator.Between(1 * MiB, 4 * MiB));
    // Numbering goes on from 600, so no file from the first loop is overwritten.
    for (int i = SmallFiles / 2; i < SmallFiles; ++i)
        add(NumberedName("s", i, KindInTurn(i)), KindInTurn(i), generator.Between(512, 64 * KiB));
    return corpus;
}

Corpus MakeLargeFile(const std::string& path, std::uint64_t size, std::uint64_t seed)
{
    ContentGenerator generator(seed);
    std::vector<unsigned char> chunk(ChunkSize);
    std::uint64_t stretch = 0;
    WriteGenerated(path, size, generator, chunk, [&] {
        return std::make_pair(KindInTurn(stretch++), generator.Between(1, 8) * MiB);
    });
    Corpus corpus;
    corpus.files.push_back({path, size});
    corpus.totalBytes = size;
    corpus.largestBytes = size;
    return corpus;
}

void MakeStandInImage(const std::string& path, std::uint64_t size, std::uint64_t seed)
{
    ContentGenerator generator(seed);
    // size must be at least SmallProgramOverhead: the subtraction is unsigned and would wrap round
    // below it.
    std::vector<unsigned char> code(static_cast<std::size_t>(size - SmallProgramOverhead));
    generator.FillBinary(code.data(), code.size());
    const std::string program = SmallProgram(std::string(code.begin(), code.end()));
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out.write(program.data(), static_cast<std::streamsize>(program.size())) || !out.flush())
        throw std::runtime_error("cannot write " + path);
}
