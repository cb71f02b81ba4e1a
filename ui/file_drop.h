// SPDX-License-Identifier: MIT
#pragma once

#include <QObject>
#include <QStringList>
#include <functional>

class QWidget;

// Lets files and folders be dropped on a widget and hands their local paths, in the order
// dropped, to add; anything else that is not a regular file or a folder, and items that
// are not local files, are left out. A drag that carries no such file, or cannot be a copy, is refused:
// the source keeps its files in any case.
class FileDrop final : public QObject {
public:
    FileDrop(QWidget& target, std::function<void(const QStringList&)> add);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    std::function<void(const QStringList&)> add;
    // Whether the drag in progress was taken when it entered; its moves do not look at
    // the files again.
    bool dragTaken = false;
};
