// SPDX-License-Identifier: MIT
#include "ui/local_8bit.h"

#include <QByteArray>
#include <cstring>

std::string ToLocal8Bit(const QString& text)
{
    const QByteArray bytes = text.toLocal8Bit();
    return std::string(bytes.constData(), strnlen(bytes.constData(), bytes.size()));
}

QString FromLocal8Bit(const std::string& text)
{
    return QString::fromLocal8Bit(text.data(), static_cast<qsizetype>(text.size()));
}
