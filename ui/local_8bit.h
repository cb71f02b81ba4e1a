// SPDX-License-Identifier: MIT
#pragma once

#include <QString>
#include <string>

// The engine speaks 8-bit strings in the local encoding; these convert at the boundary.
// Conversion to 8 bits stops at the first zero character, as a C string would.
std::string ToLocal8Bit(const QString& text);
QString FromLocal8Bit(const std::string& text);
