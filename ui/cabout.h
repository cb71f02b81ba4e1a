// SPDX-License-Identifier: MIT
#pragma once

#include <QDialog>

class QPushButton;
class QTextBrowser;

// The About dialog: a fixed document about the program and an Ok button. Resizable; the
// children keep their fixed places. Built anew for every showing, so nothing carries over.
class cAbout : public QDialog {
    Q_OBJECT

public:
    explicit cAbout(QWidget* parent = nullptr);

protected:
    void changeEvent(QEvent* event) override;

private:
    QTextBrowser* txtAbout = nullptr;
    QPushButton* btnOk = nullptr;
};
