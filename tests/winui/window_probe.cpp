// SPDX-License-Identifier: MIT
// The Win32 window with its seams taken, for the window rows under Wine: messages are
// written to a log (title, a tab, the text, a line each) instead of shown, and the file
// dialogs answer from a script; files named on the command line come as a drop. The log
// begins with the window's title and its client size. Both files are named by the
// environment: QUILLPACK_PROBE_LOG and QUILLPACK_PROBE_ANSWERS (lines of "open", "save" or
// "folder", a tab and the answer; "open" takes several paths, each after a tab). Started
// with options it is the terminal face, as the Windows program is: the archives it makes
// (sealed ones too, which only the terminal face writes) have the probe as their program.
// With QUILLPACK_PROBE_STATE naming a third file, each message is also shown in the
// system's message box (the real one, modal over the window, closed by the probe as soon
// as it is up), and the window's state is written there as it changes, read with the
// window's own calls: "focus", a tab and the id of the window's child that has the keyboard
// focus (0: the window itself; "other": another window), and "rows" with the list's rows,
// each after a tab.
#include <windows.h>

#include <cstdio>
#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "program/platform/windows/terminal_entry.h"
#include "window_rules/window_texts.h"
#include "winui/child_controls.h"
#include "winui/file_dialogs.h"
#include "winui/message_box_presenter.h"
#include "winui/wide_text.h"
#include "winui/window_program.h"

namespace {

std::wstring Environment(const wchar_t* name)
{
    std::wstring value(32767, L'\0');
    const DWORD length = GetEnvironmentVariableW(name, value.data(), static_cast<DWORD>(value.size()));
    value.resize(length < value.size() ? length : 0);
    return value;
}

void AppendTo(const wchar_t* variable, const std::string& line)
{
    const std::wstring path = Environment(variable);
    if (path.empty())
        return;
    FILE* log = _wfopen(path.c_str(), L"ab");
    if (!log)
        return;
    std::fputs((line + "\n").c_str(), log);
    std::fclose(log);
}

void Append(const std::string& line)
{
    AppendTo(L"QUILLPACK_PROBE_LOG", line);
}

bool StateWatched()
{
    return !Environment(L"QUILLPACK_PROBE_STATE").empty();
}

HWND mainWindow = nullptr;
bool boxShown = false;

// While a message box is up, closes it as its OK button would.
void CALLBACK CloseShownBox(HWND, UINT, UINT_PTR timer, DWORD)
{
    const HWND box = GetActiveWindow();
    if (!boxShown || !box || box == mainWindow)
        return;
    KillTimer(nullptr, timer);
    PostMessageW(box, WM_COMMAND, IDOK, 0);
}

std::string FocusNow()
{
    const HWND focused = GetFocus();
    if (focused == mainWindow)
        return "0";
    if (!focused || GetParent(focused) != mainWindow)
        return "other";
    return std::to_string(GetDlgCtrlID(focused));
}

std::string RowsNow()
{
    const HWND list = GetDlgItem(mainWindow, winui::FileListId);
    std::string rows = "rows";
    const LRESULT count = SendMessageW(list, LB_GETCOUNT, 0, 0);
    for (LRESULT row = 0; row < count; ++row) {
        std::wstring text(static_cast<std::size_t>(SendMessageW(list, LB_GETTEXTLEN, row, 0)), L'\0');
        SendMessageW(list, LB_GETTEXT, row, reinterpret_cast<LPARAM>(text.data()));
        rows += "\t" + winui::EngineText(text);
    }
    return rows;
}

// Writes the focus and the rows whenever they change.
void CALLBACK NoteState(HWND, UINT, UINT_PTR, DWORD)
{
    static std::string focus;
    static std::string rows;
    if (!mainWindow)
        return;
    const std::string focusNow = FocusNow();
    if (focusNow != focus) {
        focus = focusNow;
        AppendTo(L"QUILLPACK_PROBE_STATE", "focus\t" + focus);
    }
    const std::string rowsNow = RowsNow();
    if (rowsNow != rows) {
        rows = rowsNow;
        AppendTo(L"QUILLPACK_PROBE_STATE", rows);
    }
}

class LoggedMessages final : public MessagePresenter {
public:
    void Present(const std::string& text, MessageKind kind) override
    {
        const char* title = kind == MessageKind::Warning       ? window_texts::WarningTitle
                            : kind == MessageKind::Information ? window_texts::InformationTitle
                                                               : window_texts::ErrorTitle;
        Append(std::string(title) + "\t" + text);
        if (!StateWatched())
            return;
        boxShown = true;
        SetTimer(nullptr, 0, 100, CloseShownBox);
        shown.Present(text, kind);
        boxShown = false;
    }

    winui::MessageBoxPresenter shown;
};

class ScriptedDialogs final : public winui::FileDialogs {
public:
    ScriptedDialogs()
    {
        FILE* script = _wfopen(Environment(L"QUILLPACK_PROBE_ANSWERS").c_str(), L"rb");
        if (!script)
            return;
        std::string line;
        for (int c; (c = std::fgetc(script)) != EOF;) {
            if (c != '\n') {
                line += static_cast<char>(c);
                continue;
            }
            std::vector<std::wstring> fields;
            std::size_t at = 0;
            for (std::size_t tab; (tab = line.find('\t', at)) != std::string::npos; at = tab + 1)
                fields.push_back(winui::ShownText(line.substr(at, tab - at)));
            fields.push_back(winui::ShownText(line.substr(at)));
            answers.push_back(fields);
            line.clear();
        }
        std::fclose(script);
    }

    std::vector<std::wstring> OpenFileNames(HWND) override
    {
        std::vector<std::wstring> answer = Next(L"open");
        return answer.empty() ? answer : std::vector<std::wstring>(answer.begin() + 1, answer.end());
    }
    std::wstring SaveFileName(HWND) override { return Single(L"save"); }
    std::wstring ExistingDirectory(HWND) override { return Single(L"folder"); }

private:
    std::vector<std::wstring> Next(const std::wstring& kind)
    {
        for (auto answer = answers.begin(); answer != answers.end(); ++answer) {
            if (!answer->empty() && answer->front() == kind) {
                std::vector<std::wstring> taken = *answer;
                answers.erase(answer);
                return taken;
            }
        }
        return {};
    }
    std::wstring Single(const std::wstring& kind)
    {
        const std::vector<std::wstring> answer = Next(kind);
        return answer.size() > 1 ? answer[1] : std::wstring();
    }

    std::deque<std::vector<std::wstring>> answers;
};

void NoteWindow(MessagePresenter& presenter, HWND window)
{
    mainWindow = window;
    static_cast<LoggedMessages&>(presenter).shown.SetOwner(window);
    if (StateWatched())
        SetTimer(nullptr, 0, 50, NoteState);
    RECT client;
    GetClientRect(window, &client);
    wchar_t title[64] = {};
    GetWindowTextW(window, title, 64);
    Append("window\t" + winui::EngineText(title) + "\t" + std::to_string(client.right) + "x" +
           std::to_string(client.bottom));
}

}  // namespace

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int show)
{
    if (const std::optional<int> status =
            program::platform::TerminalFaceForOptions(program::platform::CommandArguments()))
        return *status;
    LoggedMessages presenter;
    ScriptedDialogs dialogs;
    const int status =
        winui::RunWindowProgram(presenter, dialogs, show, winui::CommandLineOperands(), &NoteWindow);
    Append("ended\t" + std::to_string(status));
    return status;
}
