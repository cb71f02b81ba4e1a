// SPDX-License-Identifier: MIT
#include "program/platform/windows/terminal_entry.h"

#include <windows.h>
#include <fcntl.h>
#include <io.h>
#include <shellapi.h>

#include <cstdint>
#include <cstdio>

#include "engine/platform/windows/wide_path.h"
#include "program/platform/window_part_loader.h"
#include "terminal/command_line.h"
#include "terminal/exit_status.h"
#include "terminal/platform/file_size_limit.h"
#include "terminal/platform/windows/console_session.h"
#include "terminal/stderr_presenter.h"
#include "terminal/terminal_face.h"

namespace program::platform {
namespace {

// The last part of the path the program was started by, either separator counting, and
// the path as it was typed.
terminal::ProgramNames StartedAs(const std::string& path)
{
    const std::size_t separator = path.find_last_of("\\/");
    const terminal::ProgramNames names = terminal::NamesOf(path.c_str());
    return terminal::ProgramNames(
        terminal::ProgramName(separator == std::string::npos ? path.c_str()
                                                             : path.c_str() + separator + 1),
        names.asRun);
}

}  // namespace

std::vector<std::string> CommandArguments()
{
    std::vector<std::string> arguments;
    int count = 0;
    wchar_t** const wide = CommandLineToArgvW(GetCommandLineW(), &count);
    if (!wide)
        return arguments;
    for (int i = 0; i < count; ++i)
        arguments.push_back(windows::Utf8(wide[i]));
    LocalFree(wide);
    return arguments;
}

void AttachParentConsole()
{
    if (AttachConsole(ATTACH_PARENT_PROCESS)) {
        // Streams the parent redirected stay as they are; the others are the console's.
        const DWORD streams[] = {STD_INPUT_HANDLE, STD_OUTPUT_HANDLE, STD_ERROR_HANDLE};
        const wchar_t* const devices[] = {L"CONIN$", L"CONOUT$", L"CONOUT$"};
        for (int i = 0; i < 3; ++i) {
            const HANDLE handle = GetStdHandle(streams[i]);
            if (handle != nullptr && handle != INVALID_HANDLE_VALUE)
                continue;
            const HANDLE console = CreateFileW(devices[i], GENERIC_READ | GENERIC_WRITE,
                                               FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                               OPEN_EXISTING, 0, nullptr);
            if (console != INVALID_HANDLE_VALUE)
                SetStdHandle(streams[i], console);
        }
    }
    // The C library set up descriptor 2 as the program started, before the console.
    const HANDLE error = GetStdHandle(STD_ERROR_HANDLE);
    if (error == nullptr || error == INVALID_HANDLE_VALUE)
        return;
    HANDLE copy = nullptr;
    if (!DuplicateHandle(GetCurrentProcess(), error, GetCurrentProcess(), &copy, 0, FALSE,
                         DUPLICATE_SAME_ACCESS))
        return;
    const int descriptor = _open_osfhandle(reinterpret_cast<std::intptr_t>(copy), _O_BINARY);
    if (descriptor < 0) {
        CloseHandle(copy);
        return;
    }
    std::fflush(stderr);
    _dup2(descriptor, _fileno(stderr) >= 0 ? _fileno(stderr) : 2);
    _close(descriptor);
    std::setvbuf(stderr, nullptr, _IONBF, 0);
}

int RunTerminalFace(const std::vector<std::string>& arguments)
{
    const terminal::platform::ConsoleSession session;
    terminal::platform::FailWritesPastFileSizeLimit();
    const terminal::CommandLine line = terminal::ReadCommandLine(
        arguments.empty() ? std::vector<std::string>()
                          : std::vector<std::string>(arguments.begin() + 1, arguments.end()));
    const terminal::ProgramNames names = StartedAs(arguments.empty() ? std::string() : arguments[0]);
    if (line.action != terminal::Action::Window)
        return terminal::RunInTerminal(line, names);
    if (const std::optional<int> status = terminal::RefuseWindow(line, names))
        return *status;
    // A toolkit option chose a display: there is still no window here to show on it.
    terminal::StderrPresenter presenter(names.shown);
    presenter.Present(LoadWindowPart({}, "").error, MessageKind::Error);
    return terminal::WrongUsage;
}

std::optional<int> TerminalFaceForOptions(const std::vector<std::string>& arguments)
{
    const std::vector<std::string> operands(arguments.begin() + (arguments.empty() ? 0 : 1),
                                            arguments.end());
    if (terminal::ReadCommandLine(operands).action == terminal::Action::Window)
        return std::nullopt;
    AttachParentConsole();
    return RunTerminalFace(arguments);
}

}  // namespace program::platform
