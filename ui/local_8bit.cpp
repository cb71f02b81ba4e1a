// SPDX-License-Identifier: MIT
#include "ui/local_8bit.h"

#include <QByteArray>
#include <cstring>

#include "engine/seal/wipe.h"

std::string ToLocal8Bit(const QString& text)
{
    // The text may be a password: its bytes here are zeroed before they are freed.
    QByteArray bytes = text.toLocal8Bit();
    std::string local(bytes.constData(), strnlen(bytes.constData(), bytes.size()));
    seal::Wipe(bytes.data(), static_cast<std::size_t>(bytes.size()));
    return local;
}

QString FromLocal8Bit(const std::string& text)
{
    return QString::fromLocal8Bit(text.data(), static_cast<qsizetype>(text.size()));
}
