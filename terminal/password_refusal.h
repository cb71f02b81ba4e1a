// SPDX-License-Identifier: MIT
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace terminal {

// The window's rule for passwords: the window's message when the password is refused.
// Characters are counted as the window counts them, in UTF-16 units of the UTF-8 text.
std::optional<std::string> PasswordRefusal(std::string_view password);

}  // namespace terminal
