// SPDX-License-Identifier: MIT
#pragma once

#include <windows.h>

#include <string>
#include <vector>

namespace winui {

// The window's three file dialogs. The program uses the system's; tests hand the window
// a scripted provider instead.
class FileDialogs {
public:
    virtual ~FileDialogs() = default;
    // The files to add, in order; empty when cancelled.
    virtual std::vector<std::wstring> OpenFileNames(HWND owner) = 0;
    // The archive to write; empty when cancelled.
    virtual std::wstring SaveFileName(HWND owner) = 0;
    // The folder to extract into; empty when cancelled.
    virtual std::wstring ExistingDirectory(HWND owner) = 0;
};

// The system's common item dialogs with the program's captions: several files to open,
// a file to save (asking before an existing one is replaced), a folder.
class SystemFileDialogs final : public FileDialogs {
public:
    std::vector<std::wstring> OpenFileNames(HWND owner) override;
    std::wstring SaveFileName(HWND owner) override;
    std::wstring ExistingDirectory(HWND owner) override;
};

}  // namespace winui
