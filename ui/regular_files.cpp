// SPDX-License-Identifier: MIT
#include "ui/regular_files.h"

#include "engine/platform/file_status.h"
#include "ui/local_8bit.h"

// Keeps the paths that yield a size, in their given order; a size of 0 counts too.
QStringList RegularFilesAmong(const QStringList& paths)
{
    QStringList files;
    for (const QString& path : paths) {
        if (platform::RegularFileSize(ToLocal8Bit(path)).has_value())
            files << path;
    }
    return files;
}
