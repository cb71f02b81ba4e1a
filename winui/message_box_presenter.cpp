// SPDX-License-Identifier: MIT
#include "winui/message_box_presenter.h"

#include "window_rules/window_texts.h"
#include "winui/wide_text.h"

namespace winui {

namespace {

// Turns a message kind into an icon and a title, then blocks in the system's message box until it
// is dismissed, converting both UTF-8 texts to UTF-16 on the way.
struct BoxStyle {
    UINT icon;
    const char* title;
};

BoxStyle StyleOf(MessageKind kind)
{
    switch (kind) {
    case MessageKind::Warning:
        return {MB_ICONWARNING, window_texts::WarningTitle};
    case MessageKind::Information:
        return {MB_ICONINFORMATION, window_texts::InformationTitle};
    case MessageKind::Error:
        break;
    }
    // Error leaves the switch to end here, so a kind outside the three cases is also shown as an
    // error.
    return {MB_ICONERROR, window_texts::ErrorTitle};
}

}  // namespace

void MessageBoxPresenter::Present(const std::string& text, MessageKind kind)
{
    const BoxStyle style = StyleOf(kind);
    // Without an owner the box is modal over every window of the thread.
    const UINT modality = owner ? MB_APPLMODAL : MB_TASKMODAL;
    MessageBoxW(owner, ShownText(text).c_str(), ShownText(style.title).c_str(),
                MB_OK | style.icon | modality | MB_SETFOREGROUND);
}

}  // namespace winui
