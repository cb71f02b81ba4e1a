// SPDX-License-Identifier: MIT
#include "terminal/escaped_text.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>

#include "terminal/platform/path_separator.h"

namespace terminal {
namespace {

// The length of the valid UTF-8 sequence at the start of text (overlong forms, surrogates
// and code points past U+10FFFF are not valid), or 0.
std::size_t Utf8SequenceLength(std::string_view text, std::uint32_t& codePoint)
{
    // The text must not be empty, as byte(0) is read at once. The cast keeps bytes from 0x80 up
    // from turning negative where char is signed.
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(0);
    std::size_t length;
    std::uint32_t minimum;
    // 0xc0 and 0xc1 could only start overlong forms, bytes above 0xf4 only code points past the
    // limit, and 0x80 to 0xbf are continuation bytes; all of them fall to the last branch.
    if (lead >= 0xc2 && lead <= 0xdf) {
        length = 2, minimum = 0x80, codePoint = lead & 0x1f;
    } else if (lead >= 0xe0 && lead <= 0xef) {
        length = 3, minimum = 0x800, codePoint = lead & 0x0f;
    } else if (lead >= 0xf0 && lead <= 0xf4) {
        length = 4, minimum = 0x10000, codePoint = lead & 0x07;
    } else {
        return 0;
    }
    if (text.size() < length)
        return 0;
    // Each continuation byte adds six bits: e2 80 ae goes from 0x2 to 0x80 to 0x202e.
    for (std::size_t i = 1; i < length; ++i) {
        if ((byte(i) & 0xc0) != 0x80)
            return 0;
        codePoint = (codePoint << 6) | (byte(i) & 0x3f);
    }
    // The minimum catches overlong forms that the lead byte allows, such as e0 80 80, which gives
    // 0.
    if (codePoint < minimum || codePoint > 0x10ffff || (codePoint >= 0xd800 && codePoint <= 0xdfff))
        return 0;
    return length;
}

// C1 controls, and the controls that embed, override or isolate a direction of text
// (U+202A-U+202E, U+2066-U+2069): shown, these turn what follows them around on screen.
bool IsEncodedControl(std::uint32_t codePoint)
{
    // The first test has no lower bound because the caller passes only code points from 0x80 up.
    return codePoint <= 0x9f || (codePoint >= 0x202a && codePoint <= 0x202e) ||
           (codePoint >= 0x2066 && codePoint <= 0x2069);
}

void AppendHex(std::string& out, const char* format, unsigned value)
{
    // Room for any unsigned value in either format, as the compiler can tell.
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, format, value);
    out += buffer;
}

}  // namespace

std::string EscapedText(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    while (!text.empty()) {
        const unsigned char byte = static_cast<unsigned char>(text[0]);
        if (byte >= 0x80) {
            std::uint32_t codePoint = 0;
            const std::size_t length = Utf8SequenceLength(text, codePoint);
            if (length == 0) {
                AppendHex(out, "\\x%02x", byte);
                text.remove_prefix(1);
            } else {
                if (IsEncodedControl(codePoint))
                    AppendHex(out, "\\u%04x", codePoint);
                else
                    out.append(text.substr(0, length));
                text.remove_prefix(length);
            }
            continue;
        }
        switch (byte) {
        case '\\': out += platform::BackslashSeparatesPaths() ? "\\" : "\\\\"; break;
        case '\n': out += "\\n"; break;
        case '\t': out += "\\t"; break;
        case '\r': out += "\\r"; break;
        case 0x1b: out += "\\e"; break;
        default:
            if (byte < 0x20 || byte == 0x7f)
                AppendHex(out, "\\x%02x", byte);
            else
                out += static_cast<char>(byte);
        }
        text.remove_prefix(1);
    }
    return out;
}

}  // namespace terminal
