// SPDX-License-Identifier: MIT
#pragma once

#include <string>

#include "engine/message_kind.h"

// Shows one message to the user and returns when the user has dismissed it.
// The program shows a modal message box; tests record the message and return at once.
class MessagePresenter {
public:
    virtual void Present(const std::string& text, MessageKind kind) = 0;

protected:
    ~MessagePresenter() = default;
};
