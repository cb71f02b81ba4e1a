// SPDX-License-Identifier: MIT
#pragma once

#include <QString>
#include <QStringList>
#include <vector>

#include "tests/support/message_recorder.h"
#include "ui/local_8bit.h"

// Messages as "Kind: text" lines, so that Qt Test comparisons print them on failure.
inline QString DescribeMessage(MessageKind kind, const QString& text)
{
    return QString::fromLatin1(KindName(kind)) + ": " + text;
}

inline QStringList DescribeMessages(const std::vector<RecordedMessage>& messages)
{
    QStringList described;
    for (const RecordedMessage& message : messages)
        described << DescribeMessage(message.kind, FromLocal8Bit(message.text));
    return described;
}
