// SPDX-License-Identifier: MIT
#include "terminal/platform/terminal_size.h"

#include <windows.h>

namespace terminal::platform {
namespace {

// One ResizeWatch at a time: the width it last saw.
std::size_t seenColumns = 0;

}  // namespace

// The console window's visible width, not its screen buffer's (which may be wider).
std::size_t StandardErrorColumns()
{
    CONSOLE_SCREEN_BUFFER_INFO information{};
    if (!GetConsoleScreenBufferInfo(GetStdHandle(STD_ERROR_HANDLE), &information))
        return 0;
    const int width = information.srWindow.Right - information.srWindow.Left + 1;
    return width > 0 ? static_cast<std::size_t>(width) : 0;
}

// A console sends no signal when it is resized (only an input event, which a program that
// reads no console input never sees): the width is compared with the last one seen.
ResizeWatch::ResizeWatch()
{
    seenColumns = StandardErrorColumns();
}

ResizeWatch::~ResizeWatch() = default;

bool ResizeWatch::Resized()
{
    const std::size_t columns = StandardErrorColumns();
    const bool changed = columns != seenColumns;
    seenColumns = columns;
    return changed;
}

}  // namespace terminal::platform
