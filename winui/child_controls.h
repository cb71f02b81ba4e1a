// SPDX-License-Identifier: MIT
#pragma once

#include <windows.h>

// The main window's eleven children in creation order, which is also the tab order, with
// their places at 96 dpi and their What's This texts (none: the window's own is shown).
namespace winui {

enum ChildId : int {
    FileListId = 101,
    AddFilesId,
    OutputFieldId,
    OutputPathId,
    RunId,
    ClearId,
    LeaveId,
    ProgressId,
    PasswordId,
    PasswordCaptionId,
    AboutId,
};

struct ChildControl {
    ChildId id;
    const wchar_t* windowClass;
    DWORD style;
    DWORD extendedStyle;
    RECT place;  // left, top, width, height at 96 dpi
    const char* help;
    int image;  // the PNG resource beside the caption; 0 none
};

extern const ChildControl ChildControls[11];

// The child with the id; null for any other.
const ChildControl* ChildOf(int id);

// The window's width and height at 96 dpi.
constexpr int ClientWidth = 421;
constexpr int ClientHeight = 301;

}  // namespace winui
