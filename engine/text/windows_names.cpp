// SPDX-License-Identifier: MIT
#include "engine/text/windows_names.h"

#include <algorithm>
#include <cctype>
#include <iterator>
#include <string_view>

#include "engine/text/utf16_units.h"

namespace {

// Decides by text alone whether a single name is possible on Windows, without asking the file
// system. Cheap tests on the ends and characters come first, then the device names, compared in
// upper case, and last the UTF-8 check.
constexpr std::string_view ForbiddenCharacters = "<>:\"|?*\\/";
constexpr const char* DeviceNames[] = {"CON", "PRN", "AUX", "NUL"};
constexpr const char* NumberedDevices[] = {"COM", "LPT"};

std::string AsciiUpper(std::string text)
{
    for (char& c : text)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

// A device name such as CON or COM1, whatever follows it from the first dot on
// ("con.txt", "NUL.tar.gz"), spaces before that dot included ("CON .txt").
bool IsDeviceName(const std::string& name)
{
    std::string base = AsciiUpper(name.substr(0, name.find('.')));
    // A base of spaces only gives npos, and npos + 1 wraps to 0, so all of it is erased.
    base.erase(base.find_last_not_of(' ') + 1);
    if (std::find(std::begin(DeviceNames), std::end(DeviceNames), base) != std::end(DeviceNames))
        return true;
    // COM1 matches, while COM0 and COM10 are ordinary names.
    return base.size() == 4 && base[3] >= '1' && base[3] <= '9' &&
           std::find(std::begin(NumberedDevices), std::end(NumberedDevices), base.substr(0, 3)) !=
               std::end(NumberedDevices);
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
