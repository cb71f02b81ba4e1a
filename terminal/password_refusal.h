// SPDX-License-Identifier: MIT
#pragma once

#include <optional>
#include <string>

namespace terminal {

// The window's rule for passwords: the window's message when the password is refused.
// Characters are counted as the window counts them, in UTF-16 units of the UTF-8 text.
std::optional<std::string> PasswordRefusal(const std::string& password);

}  // namespace terminal
