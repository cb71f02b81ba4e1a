// SPDX-License-Identifier: MIT
#pragma once

#include <QString>
#include <memory>
#include <string>

#include "engine/seal/locked_text.h"

// The engine speaks 8-bit strings in the local encoding; these convert at the boundary.
// Conversion to 8 bits stops at the first zero character, as a C string would.
std::string ToLocal8Bit(const QString& text);
QString FromLocal8Bit(const std::string& text);
// The same for a password, put in locked memory (seal::LockedText) and nowhere else but the
// conversion's own buffer, which is zeroed; not Ready where no such memory could be had.
std::unique_ptr<seal::LockedText> ToLockedLocal8Bit(const QString& text);
