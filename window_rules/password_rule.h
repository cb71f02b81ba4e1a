// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "engine/message_kind.h"
#include "engine/text/utf16_units.h"
#include "window_rules/window_texts.h"

// The password rule of every face, with its messages: a password is needed, and it has at
// least MinimumPasswordLength characters, counted in UTF-16 units (the Qt face's 16-bit
// characters, the Win32 edit control's WCHARs), not in bytes.
constexpr int MinimumPasswordLength = 8;

struct PasswordProblem {
    std::string text;
    MessageKind kind;
};

inline std::optional<PasswordProblem> RefusedPasswordOfLength(std::size_t utf16Units,
                                                              int minimumLength)
{
    if (utf16Units == 0)
        return PasswordProblem{window_texts::PasswordNeeded, MessageKind::Information};
    if (utf16Units < static_cast<std::size_t>(minimumLength))
        return PasswordProblem{window_texts::PasswordTooShort(minimumLength),
                               MessageKind::Warning};
    return std::nullopt;
}

// The rule over a UTF-8 text (the terminal's), counted as the windows count it.
inline std::optional<PasswordProblem> RefusedPassword(std::string_view utf8Password,
                                                      int minimumLength)
{
    return RefusedPasswordOfLength(Utf16Units(utf8Password), minimumLength);
}
