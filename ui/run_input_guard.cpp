// SPDX-License-Identifier: MIT
#include "ui/run_input_guard.h"

#include <QCoreApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QWidget>

// Filters the events of the whole application from construction to destruction, so that input to
// the window's children is seen as well as the window's own. In eventFilter, true swallows an
// event and false lets it go on to its target. Event types not named there, such as painting and
// timers, pass, which lets the window redraw while its input is blocked.
RunInputGuard::RunInputGuard(QWidget& window, QWidget& leaveButton,
                             std::function<void()> requestStop)
    : window(window), leaveButton(leaveButton), requestStop(std::move(requestStop))
{
    QCoreApplication::instance()->installEventFilter(this);
}

RunInputGuard::~RunInputGuard()
{
    QCoreApplication::instance()->removeEventFilter(this);
}

bool RunInputGuard::eventFilter(QObject* watched, QEvent* event)
{
    // What's This mode would take every click and Escape before this filter sees them.
    if (event->type() == QEvent::EnterWhatsThisMode)
        return true;
    // The type check comes first: the filter also sees objects that are not widgets, for which the
    // cast would be invalid.
    if (!watched->isWidgetType() || static_cast<QWidget*>(watched)->window() != &window)
        return false;
    switch (event->type()) {
    case QEvent::Close:
        if (watched != &window)
            return false;
        requestStop();
        // The window stays open after the request; a child widget's own close event has already
        // passed.
        event->ignore();
        return true;
    case QEvent::KeyPress:
        if (static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape)
            requestStop();
        return true;
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
        return watched != &leaveButton;
    case QEvent::DragEnter:
    case QEvent::DragMove:
    case QEvent::Drop:
        event->ignore();  // the drop is refused, not only left unhandled
        return true;
    case QEvent::KeyRelease:
    case QEvent::Shortcut:
    case QEvent::Wheel:
    case QEvent::ContextMenu:
    case QEvent::InputMethod:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TabletPress:
    case QEvent::TabletMove:
    case QEvent::TabletRelease:
    case QEvent::WhatsThis:
        return true;
    default:
        return false;
    }
}
