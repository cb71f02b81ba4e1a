// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <string>

#include "engine/seal/locked_text.h"

namespace terminal::platform {

// Failed: error holds the system's reason. NoTerminal: there is no terminal to ask on.
// Interrupted: a stopping signal came while waiting for input (see StopSignals).
// TooLong: the line is longer than PasswordLimit bytes; no more of it was read.
// EndOfInput: the terminal's input ended before anything was typed (Ctrl-D).
enum class PasswordRead { Read, Failed, NoTerminal, Interrupted, TooLong, EndOfInput };

// The longest password read, in bytes: the window's 32,767 characters in UTF-8 fit in it.
// A bound on what is read, so that /dev/zero or an endless pipe cannot fill the memory.
constexpr std::size_t PasswordLimit = 128 * 1024;
// The capacity of the locked text a password is read into: the line and its "\r\n". The
// password is read straight into it and lies nowhere else.
constexpr std::size_t PasswordRoom = PasswordLimit + 2;

// The first line of the file, or of standard input for "-"; a trailing "\n" or "\r\n" is
// not part of it.
PasswordRead ReadPasswordFile(const std::string& path, seal::LockedText& password,
                              std::string& error);

// Whether the password file at path (not "-") is a regular file that its group or others
// may read: its permission bits, as octal text ("0644"), else "". Always "" on Windows,
// whose permissions are no bits.
std::string PasswordFileReadableByOthers(const std::string& path);

// Writes the prompt to the controlling terminal and reads one line there with echo off,
// restoring the terminal afterwards whatever happens. EndOfInput when the input ends
// before anything is typed.
PasswordRead AskPassword(const std::string& prompt, seal::LockedText& password,
                         std::string& error);

}  // namespace terminal::platform
