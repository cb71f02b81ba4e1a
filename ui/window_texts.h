// SPDX-License-Identifier: MIT
#pragma once

#include <QString>
#include <QtGlobal>

#include "window_rules/window_texts.h"

// The window's texts (window_rules) as the toolkit takes them. Widget captions and What's
// This texts stay with their widgets, translated with the class name as context.
namespace window_texts {

// A row of the file list: the path and its size in whole KiB.
inline QString FileRow(const QString& path, quint64 bytes)
{
    return path + QString::fromLatin1(FileRowSize(bytes));
}

}  // namespace window_texts
