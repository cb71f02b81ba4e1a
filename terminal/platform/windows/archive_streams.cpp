// SPDX-License-Identifier: MIT
#include "terminal/platform/archive_streams.h"

#include <windows.h>

#include <random>
#include <vector>

#include "engine/platform/windows/child_handle.h"
#include "engine/platform/windows/system_reason.h"
#include "engine/platform/windows/wide_path.h"
#include "engine/platform/windows/write_all.h"
#include "terminal/platform/windows/console_handles.h"

namespace terminal::platform {
namespace {

// Copies standard input into a temporary file that the system deletes on its last close, so that
// piped data can be opened by path. Spool takes the handle and the name from PrivateFile, keeps
// both in the object, and copies chunks until the input ends. The destructor closes the handle, so
// the path is good only while the object lives. The terminal checks stand apart and only ask about
// the standard handles.
constexpr int NameAttempts = 100;
constexpr DWORD ChunkSize = 1 << 16;

// The user's temporary folder (GetTempPathW: %TMP%, %TEMP%, the profile's), with its
// trailing separator.
std::wstring TemporaryFolder()
{
    std::vector<wchar_t> folder(MAX_PATH + 1);
    const DWORD length = GetTempPathW(static_cast<DWORD>(folder.size()), folder.data());
    // When the buffer is too small, GetTempPathW returns the size it needs, and on failure 0; both
    // fall back to the current folder.
    return length > 0 && length < folder.size() ? std::wstring(folder.data(), length) : L".\\";
}

// A file under a random name that nothing else has, deleted by the system when its last
// handle closes; others may open it (the engine does) only while it lives.
HANDLE PrivateFile(std::wstring& made)
{
    static constexpr wchar_t Letters[] = L"abcdefghijklmnopqrstuvwxyz0123456789";
    std::mt19937_64 random{std::random_device{}()};
    // The array holds 36 characters and a closing NUL, 37 in all, and the bounds are inclusive, so
    // the last index is 35.
    std::uniform_int_distribution<std::size_t> pick(0, std::size(Letters) - 2);
    const std::wstring folder = TemporaryFolder();
    for (int attempt = 0; attempt < NameAttempts; ++attempt) {
        std::wstring name = folder + L"quillpack-input-";
        for (int i = 0; i < 12; ++i)
            name += Letters[pick(random)];
        const HANDLE file = CreateFileW(
            name.c_str(), GENERIC_READ | GENERIC_WRITE, windows::ShareAll, nullptr, CREATE_NEW,
            FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
        if (file != INVALID_HANDLE_VALUE) {
            made = name;
            return file;
        }
        // CREATE_NEW fails with this error when the name is taken, which a new name can cure;
        // other errors end the search.
        if (GetLastError() != ERROR_FILE_EXISTS)
            return INVALID_HANDLE_VALUE;
    }
    return INVALID_HANDLE_VALUE;
}

}  // namespace

bool StandardOutputIsTerminal()
{
    return IsConsole(GetStdHandle(STD_OUTPUT_HANDLE));
}

bool StandardInputIsTerminal()
{
    return IsConsole(GetStdHandle(STD_INPUT_HANDLE));
}

SpooledInput::~SpooledInput()
{
    // INVALID_HANDLE_VALUE is also -1, the member's starting value, so an object that never made a
    // file closes nothing.
    if (handle != -1)
        CloseHandle(reinterpret_cast<HANDLE>(handle));
}

bool SpooledInput::Spool(std::string& reason, std::string& folder)
{
    std::wstring name;
    const HANDLE file = PrivateFile(name);
    if (file == INVALID_HANDLE_VALUE) {
        // The error is fetched before TemporaryFolder makes a system call that could replace it.
        reason = windows::SystemReason(GetLastError());
        folder = windows::Utf8(TemporaryFolder());
        return false;
    }
    // Stored before the first read, so that a copy that fails halfway still has its file closed,
    // and thereby deleted, by the destructor.
    handle = reinterpret_cast<std::intptr_t>(file);
    path = windows::Utf8(name);
    const HANDLE input = GetStdHandle(STD_INPUT_HANDLE);
    std::vector<char> chunk(ChunkSize);
    for (;;) {
        DWORD got = 0;
        if (!ReadFile(input, chunk.data(), ChunkSize, &got, nullptr)) {
            if (GetLastError() == ERROR_BROKEN_PIPE)
                return true;  // the writer closed its end
            reason = windows::SystemReason(GetLastError());
            return false;
        }
        // A redirected file ends with a successful read of 0 bytes, unlike the closed pipe above,
        // which ends with an error.
        if (got == 0)
            return true;
        if (!WriteAll(file, chunk.data(), got)) {
            reason = windows::SystemReason(GetLastError());
            folder = windows::Utf8(TemporaryFolder());
            return false;
        }
    }
}

std::string SpooledInput::Path() const
{
    return path;
}

}  // namespace terminal::platform
