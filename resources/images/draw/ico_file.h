// SPDX-License-Identifier: MIT
// Writes a Windows icon file (.ico) of 32-bit images.
#pragma once

#include <QImage>
#include <QList>
#include <QString>

// Each image (square, at most 255 pixels, straight ARGB) becomes one 32-bit DIB entry with its
// AND mask set where the image is fully transparent, the form every Windows version reads.
// Returns false when the file cannot be written whole.
bool WriteIconFile(const QString &path, const QList<QImage> &images);
