// SPDX-License-Identifier: MIT
#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "engine/message_presenter.h"

struct RecordedMessage {
    std::string text;
    MessageKind kind;

    bool operator==(const RecordedMessage& other) const
    {
        return text == other.text && kind == other.kind;
    }
};

// The kind's name, as the message box titles it.
inline const char* KindName(MessageKind kind)
{
    static const char* const names[] = {"Error", "Warning", "Information"};
    return names[static_cast<int>(kind)];
}

inline std::ostream& operator<<(std::ostream& out, const RecordedMessage& message)
{
    return out << KindName(message.kind) << ": \"" << message.text << '"';
}

// Keeps every message in order and returns at once, as if the user had closed the box.
class MessageRecorder final : public MessagePresenter {
public:
    void Present(const std::string& text, MessageKind kind) override
    {
        messages.push_back({text, kind});
    }

    std::vector<RecordedMessage> messages;
};
