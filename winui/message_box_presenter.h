// SPDX-License-Identifier: MIT
#pragma once

#include <windows.h>

#include "engine/message_presenter.h"

namespace winui {

// Shows each message as plain text in the system's message box, modal over the window it
// is given (or over the whole task before there is one), with the kind's title and icon and
// a single OK button; returns when the user has closed it.
class MessageBoxPresenter final : public MessagePresenter {
public:
    void SetOwner(HWND window) { owner = window; }
    void Present(const std::string& text, MessageKind kind) override;

private:
    HWND owner = nullptr;
};

}  // namespace winui
