// SPDX-License-Identifier: MIT
#pragma once

#include <QApplication>
#include <functional>
#include <memory>

// Makes the toolkit's application object. Where the toolkit cannot start the window (a
// display it cannot open, a platform it cannot load) it would abort the program; instead
// cannotStart says so, and the program ends at once with the status it returns. The
// toolkit's messages while it starts are held: they are passed on, in order, once it has
// started, and never shown when it could not.
std::unique_ptr<QApplication> StartToolkit(int& argc, char** argv,
                                           std::function<int()> cannotStart);
