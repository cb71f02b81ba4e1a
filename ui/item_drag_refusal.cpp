// SPDX-License-Identifier: MIT
#include "ui/item_drag_refusal.h"

#include <QDropEvent>
#include <QMimeData>
#include <QWidget>

ItemDragRefusal::ItemDragRefusal(QWidget& field) : QObject(&field)
{
    field.installEventFilter(this);
}

bool ItemDragRefusal::eventFilter(QObject* /*watched*/, QEvent* event)
{
    switch (event->type()) {
    case QEvent::DragEnter:
    case QEvent::DragMove:
    case QEvent::Drop: {
        const QMimeData* data = static_cast<QDropEvent*>(event)->mimeData();
        // False leaves a drag without addresses, such as plain text, to the field's own handling.
        if (!data || !data->hasUrls())
            return false;
        // Both steps are needed: true keeps the field's handler from accepting the drag, and the
        // ignored event lets the toolkit offer it to the parent.
        event->ignore();
        return true;
    }
    default:
        return false;
    }
}
