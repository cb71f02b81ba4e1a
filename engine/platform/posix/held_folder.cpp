// SPDX-License-Identifier: MIT
#include "engine/platform/held_folder.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "engine/platform/hidden_name.h"
#include "engine/platform/posix/identity_of.h"
#include "engine/platform/posix/open_beneath.h"

namespace {

// Holds a directory open by its descriptor, so that lookups, new folders, links and attribute
// changes reach that same directory even if its path is renamed meanwhile. OpenChosen starts from
// a path and follows links; the methods that take a name accept one path part only and resolve it
// relative to the held descriptor. Methods that fill another HeldFolder close it first, so it is
// open afterwards only on success.
int DescriptorOf(platform::NativeHandle handle)
{
    return static_cast<int>(handle);
}

// Why a folder could not be opened, told from errno and from what is at the name now.
HeldFolder::OpenResult WhyNotOpened(int folder, const std::string& name)
{
    using OpenResult = HeldFolder::OpenResult;
    // Copied at once, because the fstatat below can overwrite errno.
    const int error = errno;
    if (error == ENOENT)
        return OpenResult::Missing;
    // On Linux, openat with O_DIRECTORY and O_NOFOLLOW reports a symbolic link as ENOTDIR, while
    // openat2 refusing links reports ELOOP, so only a look at the name tells a link from a plain
    // file.
    if (error != ELOOP && error != ENOTDIR)
        return OpenResult::Failed;
    struct stat status;
    const bool known = fstatat(folder, name.c_str(), &status, AT_SYMLINK_NOFOLLOW) == 0;
    // The failure's own code stays the thread's last (FailureNote::RecordLastFailure).
    errno = error;
    if (!known)
        return OpenResult::Failed;
    if (S_ISLNK(status.st_mode))
        return OpenResult::Link;
    // A directory here contradicts the failed open, so the name has probably changed in between:
    // Failed, not NotFolder.
    return S_ISDIR(status.st_mode) ? OpenResult::Failed : OpenResult::NotFolder;
}

}  // namespace

namespace platform {

bool IsOnePart(const std::string& name)
{
    // The length 2 keeps the NUL in the search set. A NUL inside name would otherwise cut it short
    // at c_str().
    return !name.empty() && name != "." && name != ".." &&
           name.find_first_of(std::string("/\0", 2)) == std::string::npos;
}

}  // namespace platform

void HeldFolder::Close()
{
    if (handle != platform::NoHandle)
        close(DescriptorOf(handle));
    handle = platform::NoHandle;
}

HeldFolder::OpenResult HeldFolder::OpenChosen(const std::string& path, HeldFolder& folder)
{
    folder.Close();
    const int opened = open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NOCTTY | O_CLOEXEC);
    if (opened < 0) {
        if (errno == ENOENT)
            return OpenResult::Missing;
        return errno == ENOTDIR ? OpenResult::NotFolder : OpenResult::Failed;
    }
    folder.handle = opened;
    return OpenResult::Opened;
}

bool HeldFolder::Duplicate(HeldFolder& copy) const
{
    copy.Close();
    if (!IsOpen())
        return false;
    const int duplicate = fcntl(DescriptorOf(handle), F_DUPFD_CLOEXEC, 0);
    if (duplicate < 0)
        return false;
    copy.handle = duplicate;
    return true;
}

// child must be a different object: passing this folder itself would close it before the check and
// give Failed.
HeldFolder::OpenResult HeldFolder::OpenChild(const std::string& name, HeldFolder& child) const
{
    child.Close();
    if (!IsOpen() || !platform::IsOnePart(name))
        return OpenResult::Failed;
    const int opened = OpenBeneath(DescriptorOf(handle), name.c_str(), O_RDONLY | O_DIRECTORY | O_NOCTTY);
    if (opened < 0)
        return WhyNotOpened(DescriptorOf(handle), name);
    child.handle = opened;
    return OpenResult::Opened;
}

HeldFolder::OpenResult HeldFolder::MakeChild(const std::string& name, platform::Permissions bits,
                                             HeldFolder& child) const
{
    child.Close();
    if (!IsOpen() || !platform::IsOnePart(name))
        return OpenResult::Failed;
    // Opened first: a folder that is there already (as every folder is for all but the
    // first of the workers that reach it) costs no change to this one.
    const OpenResult found = OpenChild(name, child);
    if (found != OpenResult::Missing)
        return found;
    bool made = true;
    // The process umask still takes bits away here, which it does not do for the fchmod in
    // SetPermissions.
    if (mkdirat(DescriptorOf(handle), name.c_str(), static_cast<mode_t>(bits & platform::AccessBits)) != 0) {
        if (errno != EEXIST)
            return WhyNotOpened(DescriptorOf(handle), name);
        // Something took the name after the first OpenChild: if it is a folder, it is reported as
        // Opened, not Made.
        made = false;
    }
    // mkdirat returns no descriptor, so the folder is opened by name, and a link put there
    // meanwhile is still refused.
    const OpenResult opened = OpenChild(name, child);
    return opened == OpenResult::Opened && made ? OpenResult::Made : opened;
}

bool HeldFolder::SetPermissions(platform::Permissions bits) const
{
    return IsOpen() && fchmod(DescriptorOf(handle), static_cast<mode_t>(bits & platform::AccessBits)) == 0;
}

bool HeldFolder::SetModificationTime(std::int64_t seconds) const
{
    // UTIME_OMIT leaves the access time as it was.
    const timespec times[2] = {{0, UTIME_OMIT}, {static_cast<time_t>(seconds), 0}};
    return IsOpen() && futimens(DescriptorOf(handle), times) == 0;
}

HeldFolder::LinkResult HeldFolder::MakeSymbolicLink(const std::string& name, const std::string& target,
                                                    platform::Existing existing) const
{
    if (!IsOpen() || !platform::IsOnePart(name))
        return LinkResult::Failed;
    const int folder = DescriptorOf(handle);
    if (existing == platform::Existing::Keep) {
        // symlinkat never replaces: EEXIST leaves whatever is there as it was.
        if (symlinkat(target.c_str(), folder, name.c_str()) == 0)
            return LinkResult::Made;
        return errno == EEXIST ? LinkResult::Exists : LinkResult::Failed;
    }
    // To replace, the link is made under a hidden name and renamed over the final one, so the name
    // is never absent in between. Only a hidden name already in use leads to another attempt.
    for (int attempt = 0; attempt < platform::HiddenNameAttempts; ++attempt) {
        const std::string hidden = platform::HiddenName();
        if (symlinkat(target.c_str(), folder, hidden.c_str()) != 0) {
            if (errno == EEXIST)
                continue;
            return LinkResult::Failed;
        }
        if (renameat(folder, hidden.c_str(), folder, name.c_str()) == 0)
            return LinkResult::Made;
        const int error = errno;
        // The rename failed, so the hidden link is removed, and errno is put back to tell of the
        // rename rather than the cleanup.
        unlinkat(folder, hidden.c_str(), 0);
        errno = error;
        return LinkResult::Failed;
    }
    return LinkResult::Failed;
}

// A symbolic link gives its own identity, not its target's.
std::optional<platform::FileIdentity> HeldFolder::IdentityAt(const std::string& name) const
{
    struct stat status;
    if (!IsOpen() || !platform::IsOnePart(name) ||
        fstatat(DescriptorOf(handle), name.c_str(), &status, AT_SYMLINK_NOFOLLOW) != 0)
        return std::nullopt;
    return IdentityOf(status);
}

std::optional<platform::FileIdentity> HeldFolder::Identity() const
{
    struct stat status;
    if (!IsOpen() || fstat(DescriptorOf(handle), &status) != 0)
        return std::nullopt;
    return IdentityOf(status);
}
