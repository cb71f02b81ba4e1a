// SPDX-License-Identifier: MIT
#pragma once

#include <string>

// The engine's paths and texts are UTF-8; the window's controls take UTF-16.
namespace winui {

// For showing: a byte that is not UTF-8 shows as the replacement character.
std::wstring ShownText(const std::string& utf8);
// For the engine: exact.
std::string EngineText(const std::wstring& text);
// A path for the engine, whose paths have "/" between their parts (as the Qt window's
// dialogs give them on every system; Windows takes either).
std::string EnginePath(const std::wstring& path);
// A path as the list's rows show it: "/" between its parts, as the design's rows and the
// Qt window's show them.
std::wstring RowPath(std::wstring path);

}  // namespace winui
