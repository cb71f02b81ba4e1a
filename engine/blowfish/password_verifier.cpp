// SPDX-License-Identifier: MIT
#include "engine/blowfish/password_verifier.h"

#include <algorithm>
#include <cstddef>
#include <limits>

#include "engine/blowfish/blowfish.h"
#include "engine/format/archive_format.h"

// The verifier is one Blowfish block keyed with the password: the left half built from
// the password's last-but-one byte, the right half from its second byte.
//
// The window never passes a password shorter than 8 bytes. For a shorter one the
// verifier still stays well defined, and its round trip holds: a position outside the
// password reads as a zero byte (character value -48), and an empty password keys the
// cipher with no key bytes at all (the initial P-array stays unmixed).

namespace {

// The byte read as a signed 8-bit number, widened, minus the code of '0'; used as the
// bit pattern of a 32-bit word ('0' gives 0, '!' gives 0xFFFFFFF1, 0xE9 gives 0xFFFFFFB9).
std::uint32_t CharacterValue(std::string_view password, std::size_t position)
{
    const signed char byte =
        position < password.size() ? static_cast<signed char>(password[position]) : 0;
    return static_cast<std::uint32_t>(static_cast<std::int32_t>(byte) - '0');
}

std::uint32_t RightHalf(std::string_view password)
{
    return CharacterValue(password, 1);
}

std::uint32_t LeftHalf(std::string_view password)
{
    // Wraps to a position past the end for passwords shorter than two bytes.
    return CharacterValue(password, password.size() - 2);
}

void KeyWithPassword(BlowfishContext& context, std::string_view password)
{
    // Only the first 72 key bytes count, so capping the length changes nothing.
    const std::size_t length =
        std::min<std::size_t>(password.size(), std::numeric_limits<std::int32_t>::max());
    BlowfishInit(context, reinterpret_cast<const unsigned char*>(password.data()),
                 static_cast<std::int32_t>(length));
}

}  // namespace

VerifierWords MakeVerifierWords(std::string_view password)
{
    BlowfishContext context;
    KeyWithPassword(context, password);
    VerifierWords words{LeftHalf(password), RightHalf(password)};
    BlowfishEncrypt(context, words.left, words.right);
    return words;
}

bool VerifierMatches(std::string_view password, VerifierWords stored)
{
    BlowfishContext context;
    KeyWithPassword(context, password);
    BlowfishDecrypt(context, stored.left, stored.right);
    return stored.right == RightHalf(password) && stored.left == LeftHalf(password);
}

std::optional<VerifierWords> StoredVerifierWords(const std::vector<const unsigned char*>& locations)
{
    if (locations.size() < 2)
        return std::nullopt;
    return VerifierWords{format::LoadWord(locations[1]), format::LoadWord(locations[0])};
}
