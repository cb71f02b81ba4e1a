// SPDX-License-Identifier: MIT
#include "ui/archivable_paths.h"

#include "ui/local_8bit.h"
#include "window_rules/file_list_rule.h"

// Each path is tested in its local 8-bit form, but the original string is kept; duplicates stay.
QStringList ArchivablePathsAmong(const QStringList& paths)
{
    QStringList archivable;
    for (const QString& path : paths) {
        if (IsArchivablePath(ToLocal8Bit(path)))
            archivable << path;
    }
    return archivable;
}
