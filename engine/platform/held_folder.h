// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "engine/platform/file_permissions.h"

// A folder held open, so that everything inside it is reached relative to it, one part
// of a name at a time, and never through a path that is looked up again: a folder
// swapped for a link while a run goes on cannot send anything outside. Only the folder
// the user chose is opened by path, following the links the user named (~/Downloads);
// below it no link is ever followed. Every name given to a held folder is one part: not
// empty, not "." or "..", without '/'; any other name is refused (Failed).
//
// The const operations may be used from several threads at once on one HeldFolder.
class HeldFolder {
public:
    HeldFolder() = default;
    ~HeldFolder();
    HeldFolder(HeldFolder&& other) noexcept;
    HeldFolder& operator=(HeldFolder&& other) noexcept;
    HeldFolder(const HeldFolder&) = delete;
    HeldFolder& operator=(const HeldFolder&) = delete;

    // Missing: nothing is there. Link: a symbolic link is where a folder is needed.
    // NotFolder: something else (a file, a device) is there. Made: the folder did not
    // exist and was made by this call.
    enum class OpenResult { Opened, Made, Missing, Link, NotFolder, Failed };

    // Opens the folder at path, following links.
    static OpenResult OpenChosen(const std::string& path, HeldFolder& folder);
    // Opens the folder name inside this one.
    OpenResult OpenChild(const std::string& name, HeldFolder& child) const;
    // Holds this same folder in copy too, by a handle of copy's own.
    bool Duplicate(HeldFolder& copy) const;
    // Makes the folder name inside this one with the permission bits (AccessBits only;
    // the system takes the umask off) unless a folder is there, and opens it. Failed
    // leaves the system's code of the failure the thread's last
    // (platform::FailureNote::RecordLastFailure), as MakeSymbolicLink's Failed does.
    OpenResult MakeChild(const std::string& name, platform::Permissions bits, HeldFolder& child) const;

    // Sets the folder's own permission bits exactly (AccessBits only, no umask).
    bool SetPermissions(platform::Permissions bits) const;
    // Sets the folder's own modification time, in seconds since 1970 (negative before).
    bool SetModificationTime(std::int64_t seconds) const;

    enum class LinkResult { Made, Exists, Failed };
    // Makes a symbolic link name inside this folder that points at target. Replace puts
    // it over whatever is there but a folder (the link is made under a hidden name and
    // renamed over); Keep makes it only where nothing is (Exists otherwise).
    LinkResult MakeSymbolicLink(const std::string& name, const std::string& target,
                                platform::Existing existing) const;

    // The identity of what is at name (a link is not followed); none when nothing is.
    std::optional<platform::FileIdentity> IdentityAt(const std::string& name) const;
    // The identity of this folder.
    std::optional<platform::FileIdentity> Identity() const;

    bool IsOpen() const { return handle != platform::NoHandle; }
    // The system's handle, for the platform layer's own use; it stays this object's.
    platform::NativeHandle Handle() const { return handle; }
    void Close();

private:
    platform::NativeHandle handle = platform::NoHandle;
};

namespace platform {

// Whether name is one part of a path that a held folder accepts.
bool IsOnePart(const std::string& name);

}  // namespace platform
