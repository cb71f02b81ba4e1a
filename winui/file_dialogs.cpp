// SPDX-License-Identifier: MIT
#include "winui/file_dialogs.h"

#include <shobjidl.h>

#include "window_rules/window_texts.h"
#include "winui/wide_text.h"

namespace winui {

namespace {

// Releases a COM object when it goes.
template <typename Interface>
class Held {
public:
    Held() = default;
    ~Held()
    {
        // Null when creation or a query failed, so there is nothing to release.
        if (object)
            object->Release();
    }
    // Two holders of one pointer would each call Release on a single reference.
    Held(const Held&) = delete;
    Held& operator=(const Held&) = delete;
    // Hands over the raw slot without releasing what it holds, so a holder is filled once only.
    Interface** Out() { return &object; }
    Interface* operator->() const { return object; }
    explicit operator bool() const { return object != nullptr; }

private:
    Interface* object = nullptr;
};

// An item with no file system path gives an empty string, which callers treat as no choice.
std::wstring PathOf(IShellItem& item)
{
    wchar_t* name = nullptr;
    if (FAILED(item.GetDisplayName(SIGDN_FILESYSPATH, &name)) || !name)
        return {};
    std::wstring path(name);
    // The shell allocates the name with the COM task allocator, so it is freed here, after the
    // copy is made.
    CoTaskMemFree(name);
    return path;
}

// Shows the dialog with the caption and options added to its own; false when cancelled.
bool Shown(IFileDialog& dialog, HWND owner, const char* caption, FILEOPENDIALOGOPTIONS options)
{
    // SetOptions replaces the whole set, so the dialog's defaults are read first and merged in.
    FILEOPENDIALOGOPTIONS current = 0;
    dialog.GetOptions(&current);
    dialog.SetOptions(current | options | FOS_FORCEFILESYSTEM);
    dialog.SetTitle(ShownText(caption).c_str());
    // Show blocks until the dialog closes; cancelling returns a failure code, so it looks the same
    // as an error.
    return SUCCEEDED(dialog.Show(owner));
}

// Only valid after Shown returned true, as there is no result before that.
std::wstring ChosenPath(IFileDialog& dialog)
{
    Held<IShellItem> item;
    if (FAILED(dialog.GetResult(item.Out())) || !item)
        return {};
    return PathOf(*item.operator->());
}

}  // namespace

std::vector<std::wstring> SystemFileDialogs::OpenFileNames(HWND owner)
{
    std::vector<std::wstring> paths;
    Held<IFileOpenDialog> dialog;
    // COM must already be initialized on this thread. The || stops at a failed creation, so Shown
    // never dereferences a null dialog.
    if (FAILED(CoCreateInstance(CLSID_FileOpenDialog, nullptr, CLSCTX_INPROC_SERVER,
                                IID_PPV_ARGS(dialog.Out()))) ||
        !Shown(*dialog.operator->(), owner, window_texts::OpenFilesCaption,
               FOS_ALLOWMULTISELECT | FOS_FILEMUSTEXIST))
        return paths;
    Held<IShellItemArray> items;
    if (FAILED(dialog->GetResults(items.Out())) || !items)
        return paths;
    // Stays 0 if GetCount fails, and the loop is then skipped.
    DWORD count = 0;
    items->GetCount(&count);
    for (DWORD index = 0; index < count; ++index) {
        // Declared inside the loop so each item is released before the next is fetched.
        Held<IShellItem> item;
        if (SUCCEEDED(items->GetItemAt(index, item.Out())) && item) {
            std::wstring path = PathOf(*item.operator->());
            // Items without a path are dropped: three chosen with one such item give two paths,
            // still in order.
            if (!path.empty())
                paths.push_back(std::move(path));
        }
    }
    return paths;
}

std::wstring SystemFileDialogs::SaveFileName(HWND owner)
{
    Held<IFileSaveDialog> dialog;
    if (FAILED(CoCreateInstance(CLSID_FileSaveDialog, nullptr, CLSCTX_INPROC_SERVER,
                                IID_PPV_ARGS(dialog.Out()))) ||
        !Shown(*dialog.operator->(), owner, window_texts::SaveFileCaption, FOS_OVERWRITEPROMPT))
        return {};
    return ChosenPath(*dialog.operator->());
}

// The open dialog also serves for folders: FOS_PICKFOLDERS makes it choose them instead of files.
std::wstring SystemFileDialogs::ExistingDirectory(HWND owner)
{
    Held<IFileOpenDialog> dialog;
    if (FAILED(CoCreateInstance(CLSID_FileOpenDialog, nullptr, CLSCTX_INPROC_SERVER,
                                IID_PPV_ARGS(dialog.Out()))) ||
        !Shown(*dialog.operator->(), owner, window_texts::ExtractionFolderCaption,
               FOS_PICKFOLDERS | FOS_PATHMUSTEXIST))
        return {};
    return ChosenPath(*dialog.operator->());
}

}  // namespace winui
