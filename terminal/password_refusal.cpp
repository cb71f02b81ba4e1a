// SPDX-License-Identifier: MIT
#include "terminal/password_refusal.h"

#include <QString>

#include "ui/password_rule.h"

namespace terminal {

std::optional<std::string> PasswordRefusal(const std::string& password)
{
    const QString decoded =
        QString::fromLocal8Bit(password.data(), static_cast<qsizetype>(password.size()));
    if (const std::optional<PasswordProblem> problem =
            RefusedPassword(decoded, MinimumPasswordLength))
        return problem->text;
    return std::nullopt;
}

}  // namespace terminal
