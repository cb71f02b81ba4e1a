// SPDX-License-Identifier: MIT
#include "engine/text/windows_names.h"

#include <algorithm>
#include <cctype>
#include <iterator>
#include <string_view>

#include "engine/text/utf16_units.h"

namespace {

constexpr std::string_view ForbiddenCharacters = "<>:\"|?*\\/";
constexpr std::string_view DeviceNames[] = {"CON", "PRN", "AUX", "NUL", "CONIN$", "CONOUT$"};
constexpr std::string_view NumberedDevices[] = {"COM", "LPT"};
// What numbers a COM or LPT device: a digit, or a superscript one, two or three (UTF-8).
constexpr std::string_view DeviceNumbers[] = {"0", "1", "2", "3", "4", "5", "6",
                                              "7", "8", "9", "\xC2\xB9", "\xC2\xB2", "\xC2\xB3"};

std::string AsciiUpper(std::string text)
{
    for (char& c : text)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

template <std::size_t Count>
bool OneOf(std::string_view text, const std::string_view (&list)[Count])
{
    return std::find(std::begin(list), std::end(list), text) != std::end(list);
}

// A device name such as CON, COM0 or LPT³, whatever follows it from the first dot on
// ("con.txt", "NUL.tar.gz"), spaces before that dot included ("CON .txt").
bool IsDeviceName(const std::string& name)
{
    std::string base = AsciiUpper(name.substr(0, name.find('.')));
    base.erase(base.find_last_not_of(' ') + 1);
    if (OneOf(base, DeviceNames))
        return true;
    const std::string_view view = base;
    return view.size() > 3 && OneOf(view.substr(0, 3), NumberedDevices) &&
           OneOf(view.substr(3), DeviceNumbers);
}

bool HasForbiddenCharacter(const std::string& name)
{
    return std::any_of(name.begin(), name.end(), [](char c) {
        // Without the cast, bytes of non-ASCII characters could be negative and pass for control
        // characters.
        return static_cast<unsigned char>(c) < 0x20 ||
               ForbiddenCharacters.find(c) != std::string_view::npos;
    });
}

}  // namespace

bool WindowsCanHoldName(const std::string& name)
{
    // The empty test must come first, since back() needs a character.
    return !name.empty() && name.back() != '.' && name.back() != ' ' &&
           !HasForbiddenCharacter(name) && !IsDeviceName(name) && IsWellFormedUtf8(name);
}
