// SPDX-License-Identifier: MIT
#include "ui/file_drop.h"

#include <QDropEvent>
#include <QMimeData>
#include <QStringList>
#include <QUrl>
#include <QWidget>

#include "ui/archivable_paths.h"

namespace {

QStringList DroppedFiles(const QMimeData* data)
{
    QStringList paths;
    if (!data)
        return paths;
    for (const QUrl& url : data->urls()) {
        // A web address has no local path and is skipped; the other items of the same drop still
        // count.
        if (url.isLocalFile())
            paths << url.toLocalFile();
    }
    return ArchivablePathsAmong(paths);
}

}  // namespace

// The target becomes the parent and deletes this filter, so the creator need not keep the pointer.
FileDrop::FileDrop(QWidget& target, std::function<void(const QStringList&)> add)
    : QObject(&target), add(std::move(add))
{
    target.setAcceptDrops(true);
    target.installEventFilter(this);
}

bool FileDrop::eventFilter(QObject* /*watched*/, QEvent* event)
{
    switch (event->type()) {
    case QEvent::DragEnter:
    case QEvent::DragMove:
    case QEvent::Drop: {
        auto* drop = static_cast<QDropEvent*>(event);
        QStringList files;
        // A move reuses the answer found on entry; the drop looks again, because add needs the
        // paths.
        if (event->type() != QEvent::DragMove) {
            files = DroppedFiles(drop->mimeData());
            // A source that offers only a move gives zero here and is refused, whatever it
            // carries.
            dragTaken = (drop->possibleActions() & Qt::CopyAction) && !files.isEmpty();
        }
        if (!dragTaken) {
            drop->ignore();
            return true;
        }
        // Never a move: the files stay where they are.
        drop->setDropAction(Qt::CopyAction);
        // Not acceptProposedAction, which would put back the source's proposed action, possibly a
        // move.
        drop->accept();
        if (event->type() == QEvent::Drop)
            add(files);
        return true;
    }
    default:
        return false;
    }
}
