// SPDX-License-Identifier: MIT
#include "terminal/platform/stop_signals.h"

#include <windows.h>

#include <atomic>
#include <csignal>

#include "engine/archive_engine.h"
#include "terminal/platform/windows/stop_request.h"

namespace terminal::platform {
namespace {

// One StopSignals at a time: where it sends the stop, what came, and the thread whose
// read a stop cancels (set only while it waits for input).
std::atomic<ArchiveEngine*> stoppedEngine{nullptr};
std::atomic<int> caughtSignal{0};
// The lock keeps the handle from closing while the event's thread cancels through it.
SRWLOCK waitingLock = SRWLOCK_INIT;
HANDLE waitingThread = nullptr;

// The console's events as the C library numbers their signals: Ctrl-C is SIGINT and
// Ctrl-Break SIGBREAK, so that the statuses are 128 + those numbers as elsewhere. Closing
// the console, logging off and shutting down are left to the system: it ends the process
// once a handler returns, whatever the handler answers.
int SignalFor(DWORD event)
{
    switch (event) {
    case CTRL_C_EVENT: return SIGINT;
    case CTRL_BREAK_EVENT: return SIGBREAK;
    default: return 0;
    }
}

// Runs on a thread of its own that the system starts for the event.
BOOL WINAPI RequestStopOnEvent(DWORD event)
{
    const int number = SignalFor(event);
    if (number == 0)
        return FALSE;
    int none = 0;
    caughtSignal.compare_exchange_strong(none, number);
    if (ArchiveEngine* engine = stoppedEngine.load())
        engine->RequestStop();
    AcquireSRWLockExclusive(&waitingLock);
    if (waitingThread)
        CancelSynchronousIo(waitingThread);
    ReleaseSRWLockExclusive(&waitingLock);
    return TRUE;
}

}  // namespace

// Ctrl-C turned off for the process (a start with CREATE_NEW_PROCESS_GROUP, or
// SetConsoleCtrlHandler(nullptr, TRUE) inherited) stays off: the system then calls no
// handler for it.
StopSignals::StopSignals(ArchiveEngine& engine)
{
    caughtSignal.store(0);
    stoppedEngine.store(&engine);
    SetConsoleCtrlHandler(RequestStopOnEvent, TRUE);
}

StopSignals::~StopSignals()
{
    SetConsoleCtrlHandler(RequestStopOnEvent, FALSE);
    stoppedEngine.store(nullptr);
    caughtSignal.store(0);
}

int StopSignals::Caught() const
{
    return caughtSignal.load();
}

bool StopCaught()
{
    return caughtSignal.load() != 0;
}

StoppableRead::StoppableRead()
{
    HANDLE thread = nullptr;
    if (!DuplicateHandle(GetCurrentProcess(), GetCurrentThread(), GetCurrentProcess(), &thread,
                         THREAD_TERMINATE, FALSE, 0))
        return;
    AcquireSRWLockExclusive(&waitingLock);
    waitingThread = thread;
    ReleaseSRWLockExclusive(&waitingLock);
}

StoppableRead::~StoppableRead()
{
    AcquireSRWLockExclusive(&waitingLock);
    const HANDLE thread = waitingThread;
    waitingThread = nullptr;
    ReleaseSRWLockExclusive(&waitingLock);
    if (thread)
        CloseHandle(thread);
}

// Windows ends no process by a signal that a caller could see as such: the status,
// 128 + the number, is the exit code itself, as a POSIX shell would report it.
void EndByStoppingSignal(int)
{
}

}  // namespace terminal::platform
