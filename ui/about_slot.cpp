// SPDX-License-Identifier: MIT
#include "ui/cabout.h"
#include "ui/cselfextractor.h"

// A new dialog for every press, modal over the whole application, gone when it closes.
void cselfextractor::About()
{
    cAbout about;
    about.exec();
}
