// SPDX-License-Identifier: MIT
#include "engine/platform/windows/child_handle.h"

#include <winternl.h>

#include <optional>

#include "engine/platform/windows/wide_path.h"

namespace windows {

namespace {

using CreateFileCall = decltype(&NtCreateFile);
using StatusToErrorCall = decltype(&RtlNtStatusToDosError);

// ntdll is in every process: its calls are looked up there rather than imported, so
// that the programs go on importing only the DLLs they name.
template <typename Call>
Call FromNtdll(const char* name)
{
    const HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
    const FARPROC found = ntdll ? GetProcAddress(ntdll, name) : nullptr;
    // Through the generic function type, which any function pointer converts to and from.
    return reinterpret_cast<Call>(reinterpret_cast<void (*)()>(found));
}

// A name the system would read as more than one part, or as the folder or its parent.
bool IsOnePart(const std::wstring& name)
{
    return !name.empty() && name != L"." && name != L".." &&
           name.find_first_of(L"\\/") == std::wstring::npos;
}

}  // namespace

HANDLE ChildHandle(HANDLE folder, const std::string& name, const ChildOpening& opening)
{
    static const CreateFileCall createFile = FromNtdll<CreateFileCall>("NtCreateFile");
    static const StatusToErrorCall statusToError =
        FromNtdll<StatusToErrorCall>("RtlNtStatusToDosError");
    if (!createFile || !statusToError) {
        SetLastError(ERROR_PROC_NOT_FOUND);
        return INVALID_HANDLE_VALUE;
    }
    std::optional<std::wstring> part = Utf16(name);
    if (!part || !IsOnePart(*part) || part->size() * sizeof(wchar_t) > 0xFFFE) {
        SetLastError(ERROR_INVALID_NAME);
        return INVALID_HANDLE_VALUE;
    }
    UNICODE_STRING objectName;
    objectName.Buffer = part->data();
    objectName.Length = static_cast<USHORT>(part->size() * sizeof(wchar_t));
    objectName.MaximumLength = objectName.Length;
    OBJECT_ATTRIBUTES attributes;
    // Names are told apart without regard to case, as the Win32 calls do.
    InitializeObjectAttributes(&attributes, &objectName, OBJ_CASE_INSENSITIVE, folder, nullptr);
    IO_STATUS_BLOCK status{};
    HANDLE opened = INVALID_HANDLE_VALUE;
    // What CreateFileW adds to every access; backup intent as its backup semantics give.
    const NTSTATUS result = createFile(
        &opened, opening.access | SYNCHRONIZE | FILE_READ_ATTRIBUTES, &attributes, &status, nullptr,
        opening.attributes, opening.share, opening.disposition,
        opening.options | FILE_OPEN_REPARSE_POINT | FILE_SYNCHRONOUS_IO_NONALERT |
            FILE_OPEN_FOR_BACKUP_INTENT,
        nullptr, 0);
    if (result < 0) {
        SetLastError(statusToError(result));
        return INVALID_HANDLE_VALUE;
    }
    return opened;
}

HANDLE OpenChildHandle(HANDLE folder, const std::string& name, DWORD access)
{
    return ChildHandle(folder, name, {access, FILE_OPEN, 0, 0, ShareAll});
}

}  // namespace windows
