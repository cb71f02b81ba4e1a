// SPDX-License-Identifier: MIT
#pragma once

#include <windows.h>

#include <memory>

#include "engine/seal/locked_text.h"

namespace winui {

// An edit control's text as UTF-8 for the engine, held as the Qt window and the terminal
// hold a password: read into locked memory as UTF-16 and converted into locked memory,
// both wiped when freed, never in an ordinary string. Empty when no locked memory could
// be had.
std::unique_ptr<seal::LockedText> LockedTextOf(HWND edit);

}  // namespace winui
