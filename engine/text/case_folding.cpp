// SPDX-License-Identifier: MIT
#include "engine/text/case_folding.h"

#include <algorithm>
#include <cstdint>
#include <iterator>

#include "engine/text/utf16_units.h"

namespace {

// Code points first, first + stride, ... (count of them) fold to themselves plus delta.
struct FoldingRun {
    // Must rise strictly from run to run, since Folded finds its run by binary search on this
    // field.
    char32_t first;
    // Counts the code points that fold, not the span they cover: {0x0100, 24, 2, 1} ends at 0x0100
    // + 23 * 2 = 0x012E.
    std::uint16_t count;
    // With stride 2 the code points in between are not part of the run and stay unchanged. It must
    // not be zero, because Folded divides by it.
    std::uint8_t stride;
    // Signed, because some characters fold downwards: 0x1E9E - 7615 = 0x00DF.
    std::int32_t delta;
};

// Unicode 14.0's simple case folding (CaseFolding.txt, statuses C and S) as runs, in order
// of their first code point; made from Perl's Unicode::UCD::casefold over every code point.
constexpr FoldingRun FoldingRuns[] = {
    {0x0041, 26, 1, 32},
    {0x00B5, 1, 1, 775},
    {0x00C0, 23, 1, 32},
    {0x00D8, 7, 1, 32},
    {0x0100, 24, 2, 1},
    {0x0132, 3, 2, 1},
    {0x0139, 8, 2, 1},
    {0x014A, 23, 2, 1},
    {0x0178, 1, 1, -121},
    {0x0179, 3, 2, 1},
    {0x017F, 1, 1, -268},
    {0x0181, 1, 1, 210},
    {0x0182, 2, 2, 1},
    {0x0186, 1, 1, 206},
    {0x0187, 1, 1, 1},
    {0x0189, 2, 1, 205},
    {0x018B, 1, 1, 1},
    {0x018E, 1, 1, 79},
    {0x018F, 1, 1, 202},
    {0x0190, 1, 1, 203},
    {0x0191, 1, 1, 1},
    {0x0193, 1, 1, 205},
    {0x0194, 1, 1, 207},
    {0x0196, 1, 1, 211},
    {0x0197, 1, 1, 209},
    {0x0198, 1, 1, 1},
    {0x019C, 1, 1, 211},
    {0x019D, 1, 1, 213},
    {0x019F, 1, 1, 214},
    {0x01A0, 3, 2, 1},
    {0x01A6, 1, 1, 218},
    {0x01A7, 1, 1, 1},
    {0x01A9, 1, 1, 218},
    {0x01AC, 1, 1, 1},
    {0x01AE, 1, 1, 218},
    {0x01AF, 1, 1, 1},
    {0x01B1, 2, 1, 217},
    {0x01B3, 2, 2, 1},
    {0x01B7, 1, 1, 219},
    {0x01B8, 1, 1, 1},
    {0x01BC, 1, 1, 1},
    {0x01C4, 1, 1, 2},
    {0x01C5, 1, 1, 1},
    {0x01C7, 1, 1, 2},
    {0x01C8, 1, 1, 1},
    {0x01CA, 1, 1, 2},
    {0x01CB, 9, 2, 1},
    {0x01DE, 9, 2, 1},
    {0x01F1, 1, 1, 2},
    {0x01F2, 2, 2, 1},
    {0x01F6, 1, 1, -97},
    {0x01F7, 1, 1, -56},
    {0x01F8, 20, 2, 1},
    {0x0220, 1, 1, -130},
    {0x0222, 9, 2, 1},
    {0x023A, 1, 1, 10795},
    {0x023B, 1, 1, 1},
    {0x023D, 1, 1, -163},
    {0x023E, 1, 1, 10792},
    {0x0241, 1, 1, 1},
    {0x0243, 1, 1, -195},
    {0x0244, 1, 1, 69},
    {0x0245, 1, 1, 71},
    {0x0246, 5, 2, 1},
    {0x0345, 1, 1, 116},
    {0x0370, 2, 2, 1},
    {0x0376, 1, 1, 1},
    {0x037F, 1, 1, 116},
    {0x0386, 1, 1, 38},
    {0x0388, 3, 1, 37},
    {0x038C, 1, 1, 64},
    {0x038E, 2, 1, 63},
    {0x0391, 17, 1, 32},
    {0x03A3, 9, 1, 32},
    {0x03C2, 1, 1, 1},
    {0x03CF, 1, 1, 8},
    {0x03D0, 1, 1, -30},
    {0x03D1, 1, 1, -25},
    {0x03D5, 1, 1, -15},
    {0x03D6, 1, 1, -22},
    {0x03D8, 12, 2, 1},
    {0x03F0, 1, 1, -54},
    {0x03F1, 1, 1, -48},
    {0x03F4, 1, 1, -60},
    {0x03F5, 1, 1, -64},
    {0x03F7, 1, 1, 1},
    {0x03F9, 1, 1, -7},
    {0x03FA, 1, 1, 1},
    {0x03FD, 3, 1, -130},
    {0x0400, 16, 1, 80},
    {0x0410, 32, 1, 32},
    {0x0460, 17, 2, 1},
    {0x048A, 27, 2, 1},
    {0x04C0, 1, 1, 15},
    {0x04C1, 7, 2, 1},
    {0x04D0, 48, 2, 1},
    {0x0531, 38, 1, 48},
    {0x10A0, 38, 1, 7264},
    {0x10C7, 1, 1, 7264},
    {0x10CD, 1, 1, 7264},
    {0x13F8, 6, 1, -8},
    {0x1C80, 1, 1, -6222},
    {0x1C81, 1, 1, -6221},
    {0x1C82, 1, 1, -6212},
    {0x1C83, 2, 1, -6210},
    {0x1C85, 1, 1, -6211},
    {0x1C86, 1, 1, -6204},
    {0x1C87, 1, 1, -6180},
    {0x1C88, 1, 1, 35267},
    {0x1C90, 43, 1, -3008},
    {0x1CBD, 3, 1, -3008},
    {0x1E00, 75, 2, 1},
    {0x1E9B, 1, 1, -58},
    {0x1E9E, 1, 1, -7615},
    {0x1EA0, 48, 2, 1},
    {0x1F08, 8, 1, -8},
    {0x1F18, 6, 1, -8},
    {0x1F28, 8, 1, -8},
    {0x1F38, 8, 1, -8},
    {0x1F48, 6, 1, -8},
    {0x1F59, 4, 2, -8},
    {0x1F68, 8, 1, -8},
    {0x1F88, 8, 1, -8},
    {0x1F98, 8, 1, -8},
    {0x1FA8, 8, 1, -8},
    {0x1FB8, 2, 1, -8},
    {0x1FBA, 2, 1, -74},
    {0x1FBC, 1, 1, -9},
    {0x1FBE, 1, 1, -7173},
    {0x1FC8, 4, 1, -86},
    {0x1FCC, 1, 1, -9},
    {0x1FD8, 2, 1, -8},
    {0x1FDA, 2, 1, -100},
    {0x1FE8, 2, 1, -8},
    {0x1FEA, 2, 1, -112},
    {0x1FEC, 1, 1, -7},
    {0x1FF8, 2, 1, -128},
    {0x1FFA, 2, 1, -126},
    {0x1FFC, 1, 1, -9},
    {0x2126, 1, 1, -7517},
    {0x212A, 1, 1, -8383},
    {0x212B, 1, 1, -8262},
    {0x2132, 1, 1, 28},
    {0x2160, 16, 1, 16},
    {0x2183, 1, 1, 1},
    {0x24B6, 26, 1, 26},
    {0x2C00, 48, 1, 48},
    {0x2C60, 1, 1, 1},
    {0x2C62, 1, 1, -10743},
    {0x2C63, 1, 1, -3814},
    {0x2C64, 1, 1, -10727},
    {0x2C67, 3, 2, 1},
    {0x2C6D, 1, 1, -10780},
    {0x2C6E, 1, 1, -10749},
    {0x2C6F, 1, 1, -10783},
    {0x2C70, 1, 1, -10782},
    {0x2C72, 1, 1, 1},
    {0x2C75, 1, 1, 1},
    {0x2C7E, 2, 1, -10815},
    {0x2C80, 50, 2, 1},
    {0x2CEB, 2, 2, 1},
    {0x2CF2, 1, 1, 1},
    {0xA640, 23, 2, 1},
    {0xA680, 14, 2, 1},
    {0xA722, 7, 2, 1},
    {0xA732, 31, 2, 1},
    {0xA779, 2, 2, 1},
    {0xA77D, 1, 1, -35332},
    {0xA77E, 5, 2, 1},
    {0xA78B, 1, 1, 1},
    {0xA78D, 1, 1, -42280},
    {0xA790, 2, 2, 1},
    {0xA796, 10, 2, 1},
    {0xA7AA, 1, 1, -42308},
    {0xA7AB, 1, 1, -42319},
    {0xA7AC, 1, 1, -42315},
    {0xA7AD, 1, 1, -42305},
    {0xA7AE, 1, 1, -42308},
    {0xA7B0, 1, 1, -42258},
    {0xA7B1, 1, 1, -42282},
    {0xA7B2, 1, 1, -42261},
    {0xA7B3, 1, 1, 928},
    {0xA7B4, 8, 2, 1},
    {0xA7C4, 1, 1, -48},
    {0xA7C5, 1, 1, -42307},
    {0xA7C6, 1, 1, -35384},
    {0xA7C7, 2, 2, 1},
    {0xA7D0, 1, 1, 1},
    {0xA7D6, 2, 2, 1},
    {0xA7F5, 1, 1, 1},
    {0xAB70, 80, 1, -38864},
    {0xFF21, 26, 1, 32},
    {0x10400, 40, 1, 40},
    {0x104B0, 36, 1, 40},
    {0x10570, 11, 1, 39},
    {0x1057C, 15, 1, 39},
    {0x1058C, 7, 1, 39},
    {0x10594, 2, 1, 39},
    {0x10C80, 51, 1, 64},
    {0x118A0, 32, 1, 32},
    {0x16E40, 32, 1, 32},
    {0x1E900, 34, 1, 34},
};

// Finds the last run that starts at or before the character, then checks that the character is one
// of its steps. One lookup is enough because no run reaches past the start of the next; a
// character in no run is returned unchanged.
char32_t Folded(char32_t character)
{
    const auto after = std::upper_bound(
        std::begin(FoldingRuns), std::end(FoldingRuns), character,
        [](char32_t value, const FoldingRun& run) { return value < run.first; });
    // Characters below 0x0041 have no run before them, and std::prev of the first element would be
    // undefined.
    if (after == std::begin(FoldingRuns))
        return character;
    const FoldingRun& run = *std::prev(after);
    // Cannot wrap although it is unsigned, since the search guarantees run.first <= character.
    const char32_t offset = character - run.first;
    // Both tests are needed. In {0x0100, 24, 2, 1}, 0x0101 has offset 1 and falls between steps,
    // while 0x0130 has offset 48, and 48 / 2 = 24 is one step past the end.
    if (offset % run.stride != 0 || offset / run.stride >= run.count)
        return character;
    return static_cast<char32_t>(static_cast<std::int32_t>(character) + run.delta);
}

// Expects exactly one well-formed sequence, as measured by Utf8SequenceLength. Nothing is checked
// here, and an empty view would be read out of bounds.
char32_t Decoded(std::string_view sequence)
{
    const auto lead = static_cast<unsigned char>(sequence[0]);
    // One byte must return before the mask below, which would be 0x7F >> 1 = 0x3F and turn 0x41
    // into 0x01.
    if (sequence.size() == 1)
        return lead;
    // Keeps the lead byte's payload bits: the mask is 0x1F for two bytes, 0x0F for three and 0x07
    // for four. For C3 84 this gives 3, and the loop makes (3 << 6) | 4 = 0xC4.
    char32_t value = lead & (0x7F >> sequence.size());
    for (std::size_t i = 1; i < sequence.size(); ++i)
        value = (value << 6) | (static_cast<unsigned char>(sequence[i]) & 0x3F);
    return value;
}

// The inverse of Decoded. The value is not checked, so it must be a code point UTF-8 can encode.
void AppendEncoded(std::string& text, char32_t value)
{
    if (value < 0x80) {
        text += static_cast<char>(value);
        return;
    }
    const int length = value < 0x800 ? 2 : value < 0x10000 ? 3 : 4;
    // Indexed by length; the first two entries only fill the places of lengths that do not reach
    // this point.
    const unsigned char leads[] = {0, 0, 0xC0, 0xE0, 0xF0};
    // The lead byte takes the bits left above the continuation bytes, six for each of them. For
    // 0xE4 it is 0xC0 | 3 = 0xC3, and the loop then adds 0x80 | 0x24 = 0xA4.
    text += static_cast<char>(leads[length] | (value >> (6 * (length - 1))));
    for (int shift = 6 * (length - 2); shift >= 0; shift -= 6)
        text += static_cast<char>(0x80 | ((value >> shift) & 0x3F));
}

}  // namespace

std::string SimpleCaseFolded(std::string_view utf8)
{
    std::string folded;
    // An estimate, not a bound, because folding can change the encoded length: 0x023A (two bytes)
    // becomes 0x2C65 (three), and 0x212A (three bytes) becomes 0x6B (one).
    folded.reserve(utf8.size());
    for (std::size_t position = 0; position < utf8.size();) {
        const std::size_t length = Utf8SequenceLength(utf8, position);
        if (length == 0) {
            // Moving on by a single byte keeps the loop advancing and lets a well-formed sequence
            // right after the bad byte still be folded.
            folded += utf8[position++];
            continue;
        }
        AppendEncoded(folded, Folded(Decoded(utf8.substr(position, length))));
        // Advances by the length read from the input, which may differ from the number of bytes
        // just appended.
        position += length;
    }
    return folded;
}
