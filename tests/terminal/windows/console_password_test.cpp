// SPDX-License-Identifier: MIT
// The console's side of the Windows terminal face: the password read with echo off on a
// console of the test's own (keys put into its input buffer), the mode put back, the
// typed text absent from the screen, and Ctrl-C through StopSignals. Under Wine the
// console rows need a display (.ci/windows-terminal-tests runs them under Xvfb).
#include <windows.h>

#include <gtest/gtest.h>

#include <csignal>
#include <ostream>
#include <string>

#include "engine/archive_engine.h"
#include "terminal/platform/password_input.h"
#include "terminal/platform/stop_signals.h"
#include "terminal/platform/windows/hidden_console_input.h"

namespace {

using terminal::platform::PasswordRead;

class NoMessages final : public MessagePresenter {
public:
    void Present(const std::string&, MessageKind) override {}
};

struct ModeRow {
    const char* name;
    DWORD shown;
    DWORD hidden;
};

void PrintTo(const ModeRow& row, std::ostream* out)
{
    *out << row.name;
}

class HiddenModeTest : public ::testing::TestWithParam<ModeRow> {};

TEST_P(HiddenModeTest, EchoOffWholeLinesAndCtrlCAsAnEvent)
{
    EXPECT_EQ(terminal::platform::HiddenMode(GetParam().shown), GetParam().hidden);
}

INSTANTIATE_TEST_SUITE_P(
    Modes, HiddenModeTest,
    ::testing::Values(
        ModeRow{"Default", ENABLE_ECHO_INPUT | ENABLE_LINE_INPUT | ENABLE_PROCESSED_INPUT,
                ENABLE_LINE_INPUT | ENABLE_PROCESSED_INPUT},
        ModeRow{"OtherBitsKept", ENABLE_ECHO_INPUT | ENABLE_QUICK_EDIT_MODE | ENABLE_EXTENDED_FLAGS,
                ENABLE_QUICK_EDIT_MODE | ENABLE_EXTENDED_FLAGS | ENABLE_LINE_INPUT |
                    ENABLE_PROCESSED_INPUT},
        ModeRow{"RawConsole", 0, ENABLE_LINE_INPUT | ENABLE_PROCESSED_INPUT}),
    [](const auto& info) { return std::string(info.param.name); });

// A console of the process's own, its input buffer and its screen.
class ConsoleTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        FreeConsole();
        if (!AllocConsole())
            GTEST_SKIP() << "no console can be made here (error " << GetLastError() << ")";
        input = CreateFileW(L"CONIN$", GENERIC_READ | GENERIC_WRITE,
                            FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr);
        output = CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE,
                             FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr);
        ASSERT_NE(input, INVALID_HANDLE_VALUE);
        ASSERT_NE(output, INVALID_HANDLE_VALUE);
        // Wine's console is a window: without a display it has no working input.
        if (!GetConsoleMode(input, &modeBefore))
            GTEST_SKIP() << "the console made has no input (Wine without a display)";
        ASSERT_TRUE(SetConsoleMode(input, modeBefore | ENABLE_ECHO_INPUT));
        ASSERT_TRUE(GetConsoleMode(input, &modeBefore));
    }

    void TearDown() override
    {
        if (input != INVALID_HANDLE_VALUE)
            CloseHandle(input);
        if (output != INVALID_HANDLE_VALUE)
            CloseHandle(output);
        FreeConsole();
    }

    // Puts text into the input buffer as key presses and releases.
    void Type(const std::wstring& text)
    {
        for (const wchar_t unit : text) {
            INPUT_RECORD keys[2]{};
            for (int i = 0; i < 2; ++i) {
                keys[i].EventType = KEY_EVENT;
                keys[i].Event.KeyEvent.bKeyDown = i == 0;
                keys[i].Event.KeyEvent.wRepeatCount = 1;
                keys[i].Event.KeyEvent.wVirtualKeyCode = unit == L'\r' ? VK_RETURN : 0;
                keys[i].Event.KeyEvent.uChar.UnicodeChar = unit;
            }
            DWORD written = 0;
            ASSERT_TRUE(WriteConsoleInputW(input, keys, 2, &written));
            ASSERT_EQ(written, 2u);
        }
    }

    // The first line of the screen, its trailing blanks left out.
    std::wstring FirstScreenLine()
    {
        CONSOLE_SCREEN_BUFFER_INFO information{};
        EXPECT_TRUE(GetConsoleScreenBufferInfo(output, &information));
        std::wstring line(static_cast<std::size_t>(information.dwSize.X), L' ');
        DWORD read = 0;
        EXPECT_TRUE(ReadConsoleOutputCharacterW(output, line.data(), static_cast<DWORD>(line.size()),
                                                COORD{0, 0}, &read));
        line.resize(read);
        line.erase(line.find_last_not_of(L' ') + 1);
        return line;
    }

    HANDLE input = INVALID_HANDLE_VALUE;
    HANDLE output = INVALID_HANDLE_VALUE;
    DWORD modeBefore = 0;
};

struct TypedRow {
    const char* name;
    std::wstring typed;
    std::string password;
};

void PrintTo(const TypedRow& row, std::ostream* out)
{
    *out << row.name;
}

class TypedPasswordTest : public ConsoleTest, public ::testing::WithParamInterface<TypedRow> {};

TEST_P(TypedPasswordTest, ReadWithoutEchoAndTheModePutBack)
{
    Type(GetParam().typed);
    seal::LockedText password(terminal::platform::PasswordRoom);
    std::string error;
    EXPECT_EQ(terminal::platform::AskPassword("Password: ", password, error), PasswordRead::Read)
        << error;
    EXPECT_EQ(password.View(), GetParam().password);
    DWORD modeAfter = 0;
    ASSERT_TRUE(GetConsoleMode(input, &modeAfter));
    EXPECT_EQ(modeAfter, modeBefore);
    EXPECT_EQ(FirstScreenLine(), L"Password:");
}

INSTANTIATE_TEST_SUITE_P(
    Lines, TypedPasswordTest,
    ::testing::Values(TypedRow{"Ascii", L"correct horse\r", "correct horse"},
                      TypedRow{"NonAscii", L"p\u00e4ssw\u00f6rd \u2713\r",
                               "p\xc3\xa4ssw\xc3\xb6rd \xe2\x9c\x93"},
                      TypedRow{"Empty", L"\r", ""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ConsoleTest, CtrlCRequestsTheStopAndEndsTheWait)
{
    NoMessages messages;
    ArchiveEngine engine(messages, "no archive here");
    const terminal::platform::StopSignals signals(engine);
    ASSERT_TRUE(GenerateConsoleCtrlEvent(CTRL_C_EVENT, 0));
    // The event's handler runs on a thread of its own; the wait ends once it has.
    for (int i = 0; i < 500 && signals.Caught() == 0; ++i)
        Sleep(10);
    EXPECT_EQ(signals.Caught(), SIGINT);
    EXPECT_EQ(signals.ExitStatus(), 130);
    seal::LockedText password(terminal::platform::PasswordRoom);
    std::string error;
    EXPECT_EQ(terminal::platform::AskPassword("Password: ", password, error),
              PasswordRead::Interrupted);
    DWORD modeAfter = 0;
    ASSERT_TRUE(GetConsoleMode(input, &modeAfter));
    EXPECT_EQ(modeAfter, modeBefore);
}

}  // namespace
