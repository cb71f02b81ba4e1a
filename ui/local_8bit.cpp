// SPDX-License-Identifier: MIT
#include "ui/local_8bit.h"

#include <QByteArray>
#include <cstring>

#include "engine/seal/wipe.h"

std::string ToLocal8Bit(const QString& text)
{
    // Its bytes here are zeroed before they are freed.
    QByteArray bytes = text.toLocal8Bit();
    std::string local(bytes.constData(), strnlen(bytes.constData(), bytes.size()));
    seal::Wipe(bytes.data(), static_cast<std::size_t>(bytes.size()));
    return local;
}

std::unique_ptr<seal::LockedText> ToLockedLocal8Bit(const QString& text)
{
    QByteArray bytes = text.toLocal8Bit();
    const std::size_t length = strnlen(bytes.constData(), static_cast<std::size_t>(bytes.size()));
    auto locked = std::make_unique<seal::LockedText>(length);
    if (locked->Ready()) {
        std::memcpy(locked->Data(), bytes.constData(), length);
        locked->Keep(length);
    }
    seal::Wipe(bytes.data(), static_cast<std::size_t>(bytes.size()));
    return locked;
}

QString FromLocal8Bit(const std::string& text)
{
    return QString::fromLocal8Bit(text.data(), static_cast<qsizetype>(text.size()));
}
