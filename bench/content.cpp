// SPDX-License-Identifier: MIT
#include "bench/content.h"

#include <cstring>

namespace {

// Turns a seed into repeatable bytes of three kinds. The fills all draw from Next, which advances
// one shared state, so the order and lengths of the calls shape the output as much as the seed
// does. FillBinary also keeps its counter between calls, so its records go on counting from one
// chunk to the next. Changing, adding or reordering words here changes the generated text.
const char* const Vocabulary[] = {
    "the",     "archive", "of",      "files",    "and",      "a",        "to",      "is",
    "window",  "password", "block",  "index",    "compressed", "stored", "extract", "in",
    "program", "user",    "folder",  "size",     "with",     "for",      "each",    "entry",
    "message", "status",  "read",    "written",  "self",     "image",    "zlib",    "stream",
    "buffer",  "progress", "run",    "path",     "name",     "data",     "that",    "not",
    "one",     "every",   "which",   "when",     "from",     "output",   "bytes",   "marker",
};
constexpr std::size_t VocabularySize = sizeof(Vocabulary) / sizeof(Vocabulary[0]);

}  // namespace

std::uint64_t ContentGenerator::Next()
{
    std::uint64_t z = (state += 0x9E3779B97F4A7C15ULL);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
    return z ^ (z >> 31);
}

std::uint64_t ContentGenerator::Between(std::uint64_t low, std::uint64_t high)
{
    // For 1 to 8 the remainder is 0 to 7, so the result is 1 to 8. high must not be below low, and
    // the full 64-bit range would make the divisor wrap to 0.
    return low + Next() % (high - low + 1);
}

void ContentGenerator::FillText(unsigned char* out, std::size_t length)
{
    std::size_t at = 0;
    std::size_t lineLength = 0;
    while (at < length) {
        const std::uint64_t bits = Next();
        // One draw serves three choices: the remainder picks the word, the bits from 40 up the
        // separator, and the top six the line's limit.
        const char* word = Vocabulary[bits % VocabularySize];
        const std::size_t wordLength = std::strlen(word);
        for (std::size_t i = 0; i < wordLength && at < length; ++i)
            out[at++] = static_cast<unsigned char>(word[i]);
        lineLength += wordLength + 1;
        if (at < length) {
            // The top six bits are 0 to 63, so a line ends at the first word that takes it past a
            // limit between 60 and 123.
            const bool endLine = lineLength > 60 + (bits >> 58);
            out[at++] = endLine ? '\n' : ((bits >> 40) % 11 == 0 ? ',' : ' ');
            if (endLine)
                lineLength = 0;
        }
    }
}

void ContentGenerator::FillBinary(unsigned char* out, std::size_t length)
{
    // 16-byte records: a counter, two random bytes, a small field and a constant byte;
    // one record in 64 is all zeros.
    std::size_t at = 0;
    while (at < length) {
        // Zeroed on each pass, so a skipped record stays all zeros, and the counter does not move
        // for it.
        unsigned char record[16] = {};
        const std::uint64_t bits = Next();
        if ((bits >> 32) % 64 != 0) {
            counter += 1 + static_cast<std::uint32_t>(bits & 3);
            std::memcpy(record, &counter, sizeof counter);
            record[4] = static_cast<unsigned char>(bits >> 8);
            record[5] = static_cast<unsigned char>(bits >> 16);
            record[8] = static_cast<unsigned char>((bits >> 24) & 0x0F);
            record[12] = 0x90;
        }
        // The last record is cut to fit: a length of 20 takes 16 bytes, then 4.
        const std::size_t take = length - at < sizeof record ? length - at : sizeof record;
        std::memcpy(out + at, record, take);
        at += take;
    }
}

void ContentGenerator::FillRandom(unsigned char* out, std::size_t length)
{
    std::size_t at = 0;
    while (at < length) {
        const std::uint64_t bits = Next();
        const std::size_t take = length - at < sizeof bits ? length - at : sizeof bits;
        std::memcpy(out + at, &bits, take);
        at += take;
    }
}
