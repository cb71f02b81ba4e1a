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

inline std::ostream& operator<<(std::ostream& out, const RecordedMessage& message)
{
    static const char* const kinds[] = {"Error", "Warning", "Information"};
    return out << kinds[static_cast<int>(message.kind)] << ": \"" << message.text << '"';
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
