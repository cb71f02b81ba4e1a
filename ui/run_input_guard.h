// SPDX-License-Identifier: MIT
#pragma once

#include <QObject>
#include <functional>

class QWidget;

// While it lives, user input to the window and its children is discarded, not kept for
// later; what asks to end the program instead asks the run to stop: Escape, and closing
// the window (its close button, or Leave, whose clicks alone go through). What's This mode
// (the title bar's "?") is not entered meanwhile, since it would take those requests
// first. Other windows, such as the message boxes of the run, take input as usual.
class RunInputGuard final : public QObject {
public:
    RunInputGuard(QWidget& window, QWidget& leaveButton, std::function<void()> requestStop);
    ~RunInputGuard() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget& window;
    QWidget& leaveButton;
    std::function<void()> requestStop;
};
