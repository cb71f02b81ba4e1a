// SPDX-License-Identifier: MIT
// The Win32 window with its seams taken, for the window rows under Wine: messages are
// written to a log (title, a tab, the text, a line each) instead of shown, and the file
// dialogs answer from a script; files named on the command line come as a drop. The log
// begins with the window's title and its client size. Both files are named by the
// environment: QUILLPACK_PROBE_LOG and QUILLPACK_PROBE_ANSWERS (lines of "open", "save" or
// "folder", a tab and the answer; "open" takes several paths, each after a tab). Started
// with options it is the terminal face, as the Windows program is: the archives it makes
// (sealed ones too, which only the terminal face writes) have the probe as their program.
#include <windows.h>

#include <cstdio>
#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "program/platform/windows/terminal_entry.h"
#include "window_rules/window_texts.h"
#include "winui/file_dialogs.h"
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

void Append(const std::string& line)
{
    const std::wstring path = Environment(L"QUILLPACK_PROBE_LOG");
    FILE* log = _wfopen(path.c_str(), L"ab");
    if (!log)
        return;
    std::fputs((line + "\n").c_str(), log);
    std::fclose(log);
}

class LoggedMessages final : public MessagePresenter {
public:
    void Present(const std::string& text, MessageKind kind) override
    {
        const char* title = kind == MessageKind::Warning       ? window_texts::WarningTitle
                            : kind == MessageKind::Information ? window_texts::InformationTitle
                                                               : window_texts::ErrorTitle;
        Append(std::string(title) + "\t" + text);
    }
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

void NoteWindow(MessagePresenter&, HWND window)
{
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
