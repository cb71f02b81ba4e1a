// SPDX-License-Identifier: MIT
#pragma once

#include <string>

// Whether Windows can hold a file of that name (UTF-8, one part of a stored path): not
// empty, not a reserved device name (CON, PRN, AUX, NUL, CONIN$, CONOUT$, COM and LPT
// with a digit or a superscript ¹, ² or ³, with any extension), nothing ending in a dot or a space, none of <>:"|?*\/ or a control
// character, and well-formed UTF-8. A pure function: the Windows platform applies it to
// what it extracts, and a Linux writer of a Windows archive to what it stores.
bool WindowsCanHoldName(const std::string& name);
