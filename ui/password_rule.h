// SPDX-License-Identifier: MIT
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "engine/message_kind.h"
#include "engine/text/utf16_units.h"

// The password rule of both faces, the window's and the terminal's, with its messages: a
// password is needed, and it has at least MinimumPasswordLength characters, counted in
// the toolkit's 16-bit units of the UTF-8 text, not in bytes. No toolkit header: the
// terminal face reads it too.
constexpr int MinimumPasswordLength = 8;

namespace window_texts {

inline constexpr const char* PasswordNeeded =
    "Archive pasword is necessary. Please enter a password.";
inline std::string PasswordTooShort(int minimumLength)
{
    return "Minimum password length should be " + std::to_string(minimumLength) +
           " characters.";
}

}  // namespace window_texts

struct PasswordProblem {
    std::string text;
    MessageKind kind;
};

inline std::optional<PasswordProblem> RefusedPassword(std::string_view utf8Password,
                                                      int minimumLength)
{
    if (utf8Password.empty())
        return PasswordProblem{window_texts::PasswordNeeded, MessageKind::Information};
    if (Utf16Units(utf8Password) < static_cast<std::size_t>(minimumLength))
        return PasswordProblem{window_texts::PasswordTooShort(minimumLength),
                               MessageKind::Warning};
    return std::nullopt;
}
