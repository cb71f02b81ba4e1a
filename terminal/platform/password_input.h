// SPDX-License-Identifier: MIT
#pragma once

#include <string>

namespace terminal::platform {

// Failed: error holds the system's reason. NoTerminal: there is no terminal to ask on.
// Interrupted: a signal came while waiting for input.
enum class PasswordRead { Read, Failed, NoTerminal, Interrupted };

// The first line of the file, or of standard input for "-"; a trailing "\n" or "\r\n" is
// not part of it.
PasswordRead ReadPasswordFile(const std::string& path, std::string& password, std::string& error);

// Writes the prompt to the controlling terminal and reads one line there with echo off,
// restoring the terminal afterwards whatever happens.
PasswordRead AskPassword(const std::string& prompt, std::string& password, std::string& error);

}  // namespace terminal::platform
