// SPDX-License-Identifier: MIT
#pragma once

#include "engine/message_presenter.h"

// Shows each message as plain text in an application-modal QMessageBox with the kind's
// title and icon and a single OK button; returns when the user has closed it.
class MessageBoxPresenter final : public MessagePresenter {
public:
    void Present(const std::string& text, MessageKind kind) override;
};
