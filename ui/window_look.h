// SPDX-License-Identifier: MIT
#pragma once

class QWidget;

// The look every window of the program shares, whatever the recipient's desktop offers:
// the package picture as the icon of every window (About, message boxes, file dialogs),
// and for the main window a condensed face compiled into the program, small enough for
// every caption to fit its fixed place.
void UseApplicationIcon();
void UseCaptionFont(QWidget& window);
