// SPDX-License-Identifier: MIT
#include "winui/compiled_in.h"

#include "winui/resource_ids.h"

namespace winui {

namespace {

// The bytes of an RCDATA resource of the program, which stay mapped for its life.
bool ResourceBytes(int resourceId, const BYTE*& bytes, DWORD& size)
{
    // The type is given by its number, 10 for RCDATA; the null module is the program's own file.
    HRSRC found = FindResourceW(nullptr, MAKEINTRESOURCEW(resourceId), MAKEINTRESOURCEW(10));
    if (!found)
        return false;
    HGLOBAL loaded = LoadResource(nullptr, found);
    if (!loaded)
        return false;
    bytes = static_cast<const BYTE*>(LockResource(loaded));
    size = SizeofResource(nullptr, found);
    return bytes != nullptr && size > 0;
}

}  // namespace

// The caller owns the icon and frees it with DestroyIcon. Null if the resource is absent or its
// image is not accepted.
HICON IconOfImage(int resourceId, int size)
{
    const BYTE* bytes = nullptr;
    DWORD length = 0;
    if (!ResourceBytes(resourceId, bytes, length))
        return nullptr;
    // An icon image may be a whole PNG file; the call reads nothing but these bytes.
    return CreateIconFromResourceEx(const_cast<BYTE*>(bytes), length, TRUE, 0x00030000, size,
                                    size, LR_DEFAULTCOLOR);
}

bool LoadCaptionFace()
{
    // Runs once, and a failure is kept too, so the font is not added twice.
    static const bool loaded = [] {
        const BYTE* bytes = nullptr;
        DWORD length = 0;
        if (!ResourceBytes(QUILLPACK_CAPTION_FONT, bytes, length))
            return false;
        DWORD faces = 0;
        // The handle is not kept, so the font stays loaded until the process ends.
        return AddFontMemResourceEx(const_cast<BYTE*>(bytes), length, nullptr, &faces) != nullptr &&
               faces > 0;
    }();
    return loaded;
}

namespace {

HFONT FontOf(const wchar_t* family, int tenthsOfPoints, UINT dpi, bool underline)
{
    // A point is 1/72 inch, so tenths are divided by 720: 75 at 96 dpi gives 10, and 80 gives
    // 10.67, rounded to 11. The minus asks for the height of the characters, not of the line cell.
    const int height = -MulDiv(tenthsOfPoints, static_cast<int>(dpi), 720);
    return CreateFontW(height, 0, 0, 0, FW_NORMAL, FALSE, underline ? TRUE : FALSE, FALSE,
                       DEFAULT_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, CLEARTYPE_QUALITY,
                       DEFAULT_PITCH | FF_SWISS, family);
}

}  // namespace

HFONT CaptionFont(UINT dpi)
{
    // The result is not needed: without the face CreateFontW still picks a substitute.
    LoadCaptionFace();
    return FontOf(L"Quillpack Condensed", 75, dpi, false);
}

HFONT SystemCaptionFont(UINT dpi)
{
    return FontOf(L"MS Shell Dlg 2", 75, dpi, false);
}

HFONT DocumentFont(UINT dpi, int points, bool underline)
{
    return FontOf(L"MS Shell Dlg 2", points * 10, dpi, underline);
}

}  // namespace winui
