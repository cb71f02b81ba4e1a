// SPDX-License-Identifier: MIT
#pragma once

#include <windows.h>

// The images and the face compiled into the program as resources.
namespace winui {

// The PNG resource id at size x size pixels (the system scales it); null when missing, as
// a missing image leaves its place empty. The caller destroys it.
HICON IconOfImage(int resourceId, int size);

// Makes the condensed caption face known to this process only, from the copy in memory;
// once. False when the system refused it (the captions then fall back to the system's).
bool LoadCaptionFace();

// The main window's captions: the condensed face at 7.5 points for the DPI. The caller
// deletes it.
HFONT CaptionFont(UINT dpi);
// The system's dialog face at the captions' size, for the characters the condensed face
// lacks. The caller deletes it.
HFONT SystemCaptionFont(UINT dpi);
// The About document's face, the system's dialog face at points for the DPI.
HFONT DocumentFont(UINT dpi, int points, bool underline);

// Pixels at dpi of a length given at 96 dpi.
inline int Scaled(int length, UINT dpi)
{
    return MulDiv(length, static_cast<int>(dpi), 96);
}

}  // namespace winui
