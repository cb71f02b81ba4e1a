// SPDX-License-Identifier: MIT
#include "winui/child_controls.h"

#include <commctrl.h>

#include "window_rules/window_texts.h"
#include "winui/resource_ids.h"

namespace winui {

namespace {

// Describes the main window's children as one table of class, styles, place, help text and
// picture, and finds a row by its id. The rows hold no captions.
constexpr DWORD Child = WS_CHILD | WS_VISIBLE;
constexpr DWORD Button = Child | WS_TABSTOP | BS_PUSHBUTTON;

}  // namespace

const ChildControl ChildControls[11] = {
    {FileListId, WC_LISTBOXW,
     // Drawn by the window, each row in a face that has its characters (face_runs.h).
     Child | WS_TABSTOP | WS_VSCROLL | WS_HSCROLL | LBS_NOINTEGRALHEIGHT | LBS_NOTIFY |
         LBS_OWNERDRAWFIXED | LBS_HASSTRINGS,
     WS_EX_CLIENTEDGE, {10, 90, 371, 161}, window_texts::FileListHelp, 0},
    {AddFilesId, WC_BUTTONW, Button, 0, {230, 260, 75, 23}, window_texts::AddFilesHelp,
     QUILLPACK_PNG_ADD},
    {OutputFieldId, WC_EDITW, Child | WS_TABSTOP | ES_AUTOHSCROLL | ES_READONLY,
     WS_EX_CLIENTEDGE, {10, 20, 241, 20}, window_texts::OutputFieldHelp, 0},
    {OutputPathId, WC_BUTTONW, Button, 0, {260, 20, 41, 23}, window_texts::OutputPathHelp,
     QUILLPACK_PNG_OPEN},
    {RunId, WC_BUTTONW, Button, 0, {340, 20, 75, 23}, window_texts::RunHelp,
     QUILLPACK_PNG_ARCHIVE},
    {ClearId, WC_BUTTONW, Button, 0, {310, 260, 75, 23}, window_texts::ClearHelp,
     QUILLPACK_PNG_REFRESH},
    {LeaveId, WC_BUTTONW, Button, 0, {340, 50, 75, 23}, window_texts::LeaveHelp,
     QUILLPACK_PNG_SHUTDOWN},
    {ProgressId, PROGRESS_CLASSW, Child | PBS_VERTICAL, 0, {390, 90, 20, 161}, nullptr, 0},
    {PasswordId, WC_EDITW, Child | WS_TABSTOP | ES_AUTOHSCROLL, WS_EX_CLIENTEDGE,
     {130, 50, 170, 20}, nullptr, 0},
    {PasswordCaptionId, WC_STATICW, Child | SS_LEFT | SS_CENTERIMAGE, 0, {10, 50, 110, 20},
     nullptr, 0},
    // Flat, as the Qt window's raised-on-hover button; its pictures are set apart.
    {AboutId, WC_BUTTONW, Button | BS_ICON | BS_FLAT, 0, {10, 260, 21, 23},
     window_texts::AboutHelp, 0},
};

// Compares ids instead of reckoning an index from them, so it does not depend on the rows' order.
// The pointer leads into the table and is not to be freed.
const ChildControl* ChildOf(int id)
{
    for (const ChildControl& child : ChildControls) {
        if (child.id == id)
            return &child;
    }
    return nullptr;
}

}  // namespace winui
