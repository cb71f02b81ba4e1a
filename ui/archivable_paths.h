// SPDX-License-Identifier: MIT
#pragma once

#include <QStringList>

// The paths, in their order, that name regular files or folders (a link counts as what it
// leads to); a missing path, a device or a FIFO is left out. What drops and the command
// line may add to the list.
QStringList ArchivablePathsAmong(const QStringList& paths);
