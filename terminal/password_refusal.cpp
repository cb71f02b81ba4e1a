// SPDX-License-Identifier: MIT
#include "terminal/password_refusal.h"

#include "window_rules/password_rule.h"

namespace terminal {

// Hands the password and the minimum length to RefusedPassword and passes on only the text of the
// problem it finds.
std::optional<std::string> PasswordRefusal(std::string_view password)
{
    if (const std::optional<PasswordProblem> problem =
            RefusedPassword(password, MinimumPasswordLength))
        return problem->text;
    return std::nullopt;
}

}  // namespace terminal
