// SPDX-License-Identifier: MIT
#pragma once

#include <optional>
#include <string>

namespace terminal {

enum class PasswordRead { Read, Failed, Interrupted };

// The first line of the file, or of standard input for "-"; a trailing "\n" or "\r\n" is
// not part of it. Failed: the file cannot be read (error says why). Interrupted: a signal
// came while waiting for input.
PasswordRead ReadPasswordFile(const std::string& path, std::string& password, std::string& error);

// Asks on the controlling terminal with echo off, restoring the terminal afterwards
// whatever happens. Failed: there is no terminal to ask on.
PasswordRead AskPassword(const std::string& prompt, std::string& password, std::string& error);

// The window's rule for passwords: the window's message when the password is refused.
// Characters are counted as the window counts them, in the toolkit's 16-bit units of the
// locally decoded text.
std::optional<std::string> PasswordRefusal(const std::string& password);

}  // namespace terminal
