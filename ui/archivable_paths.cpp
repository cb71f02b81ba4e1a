// SPDX-License-Identifier: MIT
#include "ui/archivable_paths.h"

#include <optional>

#include "engine/platform/folder_walk.h"
#include "ui/local_8bit.h"

QStringList ArchivablePathsAmong(const QStringList& paths)
{
    QStringList archivable;
    for (const QString& path : paths) {
        const std::optional<platform::ItemStatus> status = platform::StatusAt(ToLocal8Bit(path));
        if (status && (status->kind == platform::ItemKind::File ||
                       status->kind == platform::ItemKind::Folder))
            archivable << path;
    }
    return archivable;
}
