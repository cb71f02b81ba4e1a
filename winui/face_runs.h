// SPDX-License-Identifier: MIT
#pragma once

#include <windows.h>

#include <cstddef>
#include <string>
#include <vector>

// Text drawn in a face that has its characters: the condensed caption face where it has
// them, the system's face (which the system links to faces of other scripts) for the rest,
// so that a name in Greek, CJK or emoji shows as itself, not as boxes.
namespace winui {

struct FaceRun {
    std::size_t begin = 0;  // in UTF-16 units
    std::size_t length = 0;
    bool fallback = false;  // drawn in the system's face
};

// The text cut into runs of one face each, in order; a character beyond the Basic
// Multilingual Plane (a surrogate pair) always goes to the fallback, whole. dc is any
// device context; its selected font is put back.
std::vector<FaceRun> FaceRunsOf(HDC dc, HFONT first, const std::wstring& text);

// The width of the text drawn so, and the drawing at x, y (the top of the line).
int WidthInFaces(HDC dc, HFONT first, HFONT fallback, const std::wstring& text);
void DrawInFaces(HDC dc, HFONT first, HFONT fallback, const std::wstring& text, int x, int y);

}  // namespace winui
