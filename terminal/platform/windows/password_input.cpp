// SPDX-License-Identifier: MIT
#include "terminal/platform/password_input.h"

#include <windows.h>

#include <cstring>
#include <utility>

#include "engine/platform/windows/child_handle.h"
#include "engine/platform/windows/system_reason.h"
#include "engine/platform/windows/wide_path.h"
#include "terminal/platform/windows/console_handles.h"
#include "terminal/platform/windows/hidden_console_input.h"
#include "terminal/platform/windows/stop_request.h"

namespace terminal::platform {
namespace {

// Each console read takes at most this many UTF-16 units.
constexpr DWORD ConsolePiece = 4096;

class OwnedHandle {
public:
    explicit OwnedHandle(HANDLE value) : value(value) {}
    ~OwnedHandle()
    {
        if (value != INVALID_HANDLE_VALUE)
            CloseHandle(value);
    }
    OwnedHandle(const OwnedHandle&) = delete;
    OwnedHandle& operator=(const OwnedHandle&) = delete;
    HANDLE Get() const { return value; }

private:
    HANDLE value;
};

// Why a read ended without its line: a console event, or the system's reason.
PasswordRead ReadFailed(std::string& error)
{
    const DWORD code = GetLastError();
    if (StopCaught())
        return PasswordRead::Interrupted;
    error = windows::SystemReason(code);
    return PasswordRead::Failed;
}

// The line up to its line feed, without a carriage return before it, put in line's locked
// text; TooLong past PasswordLimit bytes. taken is zeroed.
PasswordRead Finish(std::string taken, seal::LockedText& line)
{
    line.Keep(0);
    if (!taken.empty() && taken.back() == '\r')
        taken.pop_back();
    PasswordRead read = PasswordRead::TooLong;
    if (taken.size() <= PasswordLimit && taken.size() <= line.Capacity()) {
        taken.copy(line.Data(), taken.size());
        line.Keep(taken.size());
        read = PasswordRead::Read;
    }
    SecureZeroMemory(taken.data(), taken.size());
    return read;
}

// Reads a file or a pipe up to the first line feed, at most PasswordLimit bytes of the
// line and its "\r\n". A console event ends the read, also where input never stops coming.
PasswordRead ReadFirstLine(HANDLE input, seal::LockedText& line, std::string& error)
{
    std::string taken(PasswordLimit + 2, '\0');
    std::size_t filled = 0;
    const StoppableRead stoppable;
    for (;;) {
        if (filled == taken.size())
            return PasswordRead::TooLong;
        if (StopCaught())
            return PasswordRead::Interrupted;
        DWORD got = 0;
        if (!ReadFile(input, &taken[filled], static_cast<DWORD>(taken.size() - filled), &got,
                      nullptr)) {
            if (GetLastError() == ERROR_BROKEN_PIPE && !StopCaught())
                break;  // the writer closed its end
            return ReadFailed(error);
        }
        if (got == 0)
            break;
        const void* end = std::memchr(&taken[filled], '\n', got);
        if (end) {
            filled = static_cast<std::size_t>(static_cast<const char*>(end) - taken.data());
            break;
        }
        filled += got;
    }
    taken.resize(filled);
    return Finish(std::move(taken), line);
}

// Reads one line typed on the console, in UTF-16 as the console gives it. Each unit is at
// least one byte in UTF-8: past PasswordLimit + 2 units the line is too long whatever it
// holds.
PasswordRead ReadConsoleLine(HANDLE console, seal::LockedText& line, std::string& error)
{
    std::wstring typed;
    const StoppableRead stoppable;
    for (;;) {
        if (typed.size() > PasswordLimit + 2)
            return PasswordRead::TooLong;
        if (StopCaught())
            return PasswordRead::Interrupted;
        wchar_t piece[ConsolePiece];
        DWORD got = 0;
        if (!ReadConsoleW(console, piece, ConsolePiece, &got, nullptr))
            return ReadFailed(error);
        // A console event may end the read with nothing (or with what was typed so far).
        if (StopCaught())
            return PasswordRead::Interrupted;
        if (got == 0)
            break;
        typed.append(piece, got);
        SecureZeroMemory(piece, sizeof piece);
        if (typed.find(L'\n') != std::wstring::npos)
            break;
    }
    const std::size_t end = typed.find(L'\n');
    if (end != std::wstring::npos)
        typed.resize(end);
    const PasswordRead read = Finish(windows::Utf8(typed), line);
    SecureZeroMemory(typed.data(), typed.size() * sizeof(wchar_t));
    return read;
}

HANDLE OpenConsole(const wchar_t* name)
{
    return CreateFileW(name, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                       nullptr, OPEN_EXISTING, 0, nullptr);
}

}  // namespace

PasswordRead ReadPasswordFile(const std::string& path, seal::LockedText& password,
                              std::string& error)
{
    if (path == "-")
        return ReadFirstLine(GetStdHandle(STD_INPUT_HANDLE), password, error);
    const std::optional<std::wstring> wide = windows::FilePath(path);
    if (!wide) {
        error = windows::SystemReason(ERROR_INVALID_NAME);
        return PasswordRead::Failed;
    }
    const OwnedHandle file(CreateFileW(wide->c_str(), GENERIC_READ, windows::ShareAll, nullptr,
                                       OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (file.Get() == INVALID_HANDLE_VALUE) {
        error = windows::SystemReason(GetLastError());
        return PasswordRead::Failed;
    }
    return ReadFirstLine(file.Get(), password, error);
}

std::string PasswordFileReadableByOthers(const std::string&)
{
    return std::string();
}

// The console this process is attached to, whatever its standard streams are: CONIN$ and
// CONOUT$, as /dev/tty elsewhere.
PasswordRead AskPassword(const std::string& prompt, seal::LockedText& password,
                         std::string& error)
{
    const OwnedHandle input(OpenConsole(L"CONIN$"));
    const OwnedHandle output(OpenConsole(L"CONOUT$"));
    if (!IsConsole(input.Get()) || !IsConsole(output.Get()))
        return PasswordRead::NoTerminal;
    if (!WriteConsoleText(output.Get(), prompt)) {
        error = windows::SystemReason(GetLastError());
        return PasswordRead::Failed;
    }
    PasswordRead read;
    {
        const HiddenConsoleInput hidden(input.Get());
        if (!hidden.Hidden()) {
            error = windows::SystemReason(GetLastError());
            return PasswordRead::Failed;
        }
        read = ReadConsoleLine(input.Get(), password, error);
    }
    // The line feed typed was not echoed either.
    WriteConsoleText(output.Get(), "\r\n");
    return read;
}

}  // namespace terminal::platform
