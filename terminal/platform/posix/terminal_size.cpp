// SPDX-License-Identifier: MIT
#include "terminal/platform/terminal_size.h"

#include <signal.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <atomic>

namespace terminal::platform {
namespace {

// One ResizeWatch at a time: what it replaced, and the note.
struct sigaction previous;
std::atomic<bool> resized{false};
static_assert(std::atomic<bool>::is_always_lock_free, "set in a signal handler");

extern "C" void NoteResize(int)
{
    resized.store(true);
}

}  // namespace

std::size_t StandardErrorColumns()
{
    winsize size{};
    // Gives 0 when standard error is no terminal, since ioctl fails then.
    return ioctl(STDERR_FILENO, TIOCGWINSZ, &size) == 0 ? size.ws_col : 0;
}

ResizeWatch::ResizeWatch()
{
    // Drops a note left by an earlier watch.
    resized.store(false);
    struct sigaction action {};
    action.sa_handler = NoteResize;
    sigemptyset(&action.sa_mask);
    // With SA_RESTART a resize does not break off a blocked read or write.
    action.sa_flags = SA_RESTART;
    sigaction(SIGWINCH, &action, &previous);
}

ResizeWatch::~ResizeWatch()
{
    sigaction(SIGWINCH, &previous, nullptr);
}

bool ResizeWatch::Resized()
{
    // Reads and clears in one step, so a resize arriving in between is not lost; several since the
    // last call count as one.
    return resized.exchange(false);
}

}  // namespace terminal::platform
