// SPDX-License-Identifier: MIT
#pragma once

#include <QString>
#include <optional>
#include <string>

#include "engine/message_kind.h"
#include "ui/window_texts.h"

// The password rule of both faces, the window's and the terminal's, with its messages: a
// password is needed, and it has at least MinimumPasswordLength characters, counted in
// the toolkit's 16-bit characters, not in bytes.
constexpr int MinimumPasswordLength = 8;

struct PasswordProblem {
    std::string text;
    MessageKind kind;
};

inline std::optional<PasswordProblem> RefusedPassword(const QString& password, int minimumLength)
{
    if (password.isEmpty())
        return PasswordProblem{window_texts::PasswordNeeded, MessageKind::Information};
    if (password.length() < minimumLength)
        return PasswordProblem{window_texts::PasswordTooShort(minimumLength),
                               MessageKind::Warning};
    return std::nullopt;
}
