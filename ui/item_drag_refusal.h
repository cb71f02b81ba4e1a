// SPDX-License-Identifier: MIT
#pragma once

#include <QObject>

class QWidget;

// Keeps a text field from taking a drag of files or web addresses, which it would type in
// as text: the field ignores such a drag, so that the toolkit hands it on to the window,
// which adds the files in archive mode and refuses them otherwise. Dragged text still goes
// in as usual.
class ItemDragRefusal final : public QObject {
public:
    explicit ItemDragRefusal(QWidget& field);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};
