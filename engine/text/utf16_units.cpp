// SPDX-License-Identifier: MIT
#include "engine/text/utf16_units.h"

namespace {

// Walks UTF-8 one sequence at a time. Utf8SequenceLength does the validation and the two functions
// after it advance by its result; on 0 the unit count steps over one byte, while the
// well-formedness test fails at once.
bool IsContinuation(unsigned char byte)
{
    return (byte & 0xC0) == 0x80;
}

}  // namespace

std::size_t Utf8SequenceLength(std::string_view text, std::size_t position)
{
    const unsigned char lead = static_cast<unsigned char>(text[position]);
    std::size_t length = 0;
    char32_t value = 0;
    char32_t smallest = 0;
    if (lead < 0x80)
        return 1;
    // 0xC0 and 0xC1 are excluded because they could only start overlong forms.
    if (lead >= 0xC2 && lead < 0xE0) {
        length = 2;
        value = lead & 0x1F;
        smallest = 0x80;
    } else if (lead >= 0xE0 && lead < 0xF0) {
        length = 3;
        value = lead & 0x0F;
        smallest = 0x800;
    } else if (lead >= 0xF0 && lead < 0xF5) {
        length = 4;
        value = lead & 0x07;
        smallest = 0x10000;
    } else {
        return 0;
    }
    // Must come before the loop, which reads that many bytes without checking the end.
    if (text.size() - position < length)
        return 0;
    for (std::size_t index = 1; index < length; ++index) {
        const unsigned char byte = static_cast<unsigned char>(text[position + index]);
        if (!IsContinuation(byte))
            return 0;
        value = (value << 6) | (byte & 0x3F);
    }
    const bool surrogate = value >= 0xD800 && value <= 0xDFFF;
    // Catches well-shaped sequences with a forbidden value: E0 80 80 decodes to 0, below 0x800,
    // and F4 90 80 80 to 0x110000.
    if (value < smallest || surrogate || value > 0x10FFFF)
        return 0;
    return length;
}

std::size_t Utf16Units(std::string_view utf8)
{
    std::size_t units = 0;
    const std::string_view byteOrderMark = "\xEF\xBB\xBF";
    // Skips a mark only at the very start; a later one counts as one unit.
    std::size_t position =
        utf8.substr(0, byteOrderMark.size()) == byteOrderMark ? byteOrderMark.size() : 0;
    while (position < utf8.size()) {
        const std::size_t length = Utf8SequenceLength(utf8, position);
        // A bad byte is one replacement character, and decoding goes on at the next byte.
        units += length == 4 ? 2 : 1;
        position += length == 0 ? 1 : length;
    }
    return units;
}

bool IsWellFormedUtf8(std::string_view utf8)
{
    for (std::size_t position = 0; position < utf8.size();) {
        const std::size_t length = Utf8SequenceLength(utf8, position);
        if (length == 0)
            return false;
        position += length;
    }
    return true;
}
