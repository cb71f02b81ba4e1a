// SPDX-License-Identifier: MIT
#pragma once

#include <windows.h>

#include <string_view>

namespace terminal::platform {

// Whether handle is a console (a console's input or screen buffer), not a file, a pipe or
// another character device such as NUL.
bool IsConsole(HANDLE handle);

// Writes text, UTF-8, to a console as UTF-16 (WriteConsoleW), so that every name shows
// whatever the console's code page; bytes that are not UTF-8 show as U+FFFD. False when
// the console refuses.
bool WriteConsoleText(HANDLE console, std::string_view text);

}  // namespace terminal::platform
