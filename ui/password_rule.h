// SPDX-License-Identifier: MIT
#pragma once

#include <QString>
#include <optional>

#include "window_rules/password_rule.h"

// The password rule (window_rules) over the toolkit's text: its 16-bit characters are the
// UTF-16 units the rule counts.
inline std::optional<PasswordProblem> RefusedPassword(const QString& password, int minimumLength)
{
    return RefusedPasswordOfLength(static_cast<std::size_t>(password.length()), minimumLength);
}
