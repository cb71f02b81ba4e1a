// SPDX-License-Identifier: MIT
#include "engine/platform/replacement_file.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "engine/platform/hidden_name.h"
#include "engine/platform/posix/failure_reason.h"
#include "engine/platform/posix/write_all.h"

namespace {

constexpr int NameAttempts = 100;

std::string FolderOf(const std::string& path)
{
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string HiddenName(const std::string& folder)
{
    return folder + "/" + platform::HiddenName();
}

// A nameless file is given its name through /proc/self/fd. Where that does not work (a
// chroot or container without /proc) the file could be written but never put in place,
// so temporary files are made under a hidden name instead. Tried once per process.
bool NamelessFilesCanBeNamed()
{
    static const bool named = [] {
        const int root = open("/", O_PATH | O_CLOEXEC);
        if (root < 0)
            return false;
        struct stat info;
        const bool resolves = stat(("/proc/self/fd/" + std::to_string(root)).c_str(), &info) == 0;
        close(root);
        return resolves;
    }();
    return named;
}

std::string DescriptorPath(int descriptor)
{
    return "/proc/self/fd/" + std::to_string(descriptor);
}

// Gives the open file a second, hidden name in folder.
bool LinkUnderHiddenName(int descriptor, const std::string& folder, std::string& linked)
{
    const std::string self = DescriptorPath(descriptor);
    for (int attempt = 0; attempt < NameAttempts; ++attempt) {
        const std::string candidate = HiddenName(folder);
        if (linkat(AT_FDCWD, self.c_str(), AT_FDCWD, candidate.c_str(), AT_SYMLINK_FOLLOW) == 0) {
            linked = candidate;
            return true;
        }
        if (errno != EEXIST)
            return false;
    }
    return false;
}

// Records why the call just made failed; false, for the caller to return.
bool FailWithReason()
{
    RecordFailure(errno);
    return false;
}

// Exists when the call just made found its name taken; Failed, recorded, otherwise.
ReplacementFile::CommitResult TakenOrFailed()
{
    if (errno == EEXIST)
        return ReplacementFile::CommitResult::Exists;
    FailWithReason();
    return ReplacementFile::CommitResult::Failed;
}

int DescriptorOf(platform::NativeHandle handle)
{
    return static_cast<int>(handle);
}

}  // namespace

std::string platform::TakeFailureReason()
{
    const int code = lastFailure.exchange(0, std::memory_order_relaxed);
    return code == 0 ? std::string() : std::string(std::strerror(code));
}

ReplacementFile::~ReplacementFile()
{
    Discard();
}

bool ReplacementFile::Create(const std::string& path, platform::Permissions mode)
{
    Discard();
    finalPath = path;
    folder = FolderOf(path);
    failed = false;
    if (NamelessFilesCanBeNamed()) {
        const int nameless = open(folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, mode);
        if (nameless >= 0) {
            handle = nameless;
            return true;
        }
    }
    // No O_TMPFILE on this file system (or a kernel without it): a named hidden file.
    for (int attempt = 0; attempt < NameAttempts; ++attempt) {
        const std::string candidate = HiddenName(folder);
        const int named =
            open(candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
        if (named >= 0) {
            handle = named;
            hiddenPath = candidate;
            return true;
        }
        if (errno != EEXIST)
            return FailWithReason();
    }
    errno = EEXIST;
    return FailWithReason();
}

bool ReplacementFile::Write(const void* data, std::size_t length)
{
    if (handle == platform::NoHandle || failed)
        return false;
    if (!WriteAll(DescriptorOf(handle), data, length))
        failed = true;
    return !failed;
}

bool ReplacementFile::TruncateTo(std::uint64_t length)
{
    if (handle == platform::NoHandle || failed)
        return false;
    if (ftruncate(DescriptorOf(handle), static_cast<off_t>(length)) != 0 ||
        lseek(DescriptorOf(handle), static_cast<off_t>(length), SEEK_SET) < 0) {
        failed = true;
        return FailWithReason();
    }
    return true;
}

bool ReplacementFile::SetMode(platform::Permissions mode)
{
    if (handle == platform::NoHandle || fchmod(DescriptorOf(handle), mode) != 0) {
        failed = true;
        return FailWithReason();
    }
    return true;
}

// Links the nameless file to finalPath when nothing is there (Exists otherwise) and
// closes it once linked.
static ReplacementFile::CommitResult LinkWhereNothingIs(platform::NativeHandle& handle,
                                                        const std::string& finalPath)
{
    using CommitResult = ReplacementFile::CommitResult;
    if (linkat(AT_FDCWD, DescriptorPath(DescriptorOf(handle)).c_str(), AT_FDCWD,
               finalPath.c_str(), AT_SYMLINK_FOLLOW) != 0)
        return TakenOrFailed();
    const int closed = close(DescriptorOf(handle));
    handle = platform::NoHandle;
    if (closed != 0) {
        FailWithReason();
        // The name was free and is this run's: take back what may be incomplete.
        unlink(finalPath.c_str());
        return CommitResult::Failed;
    }
    return CommitResult::Committed;
}

ReplacementFile::CommitResult ReplacementFile::Commit(Existing existing)
{
    if (handle == platform::NoHandle || failed) {
        Discard();
        return CommitResult::Failed;
    }
    // A file without a name is linked straight to a free final name: one change to the
    // folder, as creating the file there would be. A taken name is kept, or replaced
    // through a hidden name, since a link cannot replace anything.
    if (hiddenPath.empty()) {
        const CommitResult linked = LinkWhereNothingIs(handle, finalPath);
        if (linked != CommitResult::Exists || existing == Existing::Keep) {
            Discard();
            return linked;
        }
        if (!LinkUnderHiddenName(DescriptorOf(handle), folder, hiddenPath)) {
            FailWithReason();
            Discard();
            return CommitResult::Failed;
        }
    }
    const int closed = close(DescriptorOf(handle));
    handle = platform::NoHandle;
    if (closed != 0) {
        FailWithReason();
        Discard();
        return CommitResult::Failed;
    }

    CommitResult result = CommitResult::Committed;
    if (existing == Existing::Replace) {
        if (rename(hiddenPath.c_str(), finalPath.c_str()) != 0) {
            FailWithReason();
            result = CommitResult::Failed;
        }
    } else {
        // link() never replaces: EEXIST leaves whatever is there as it was.
        if (link(hiddenPath.c_str(), finalPath.c_str()) != 0)
            result = TakenOrFailed();
    }
    if (result != CommitResult::Committed || existing == Existing::Keep)
        unlink(hiddenPath.c_str());
    hiddenPath.clear();
    return result;
}

std::optional<platform::Permissions> ReplacementFile::CurrentPermissions() const
{
    struct stat info;
    if (handle == platform::NoHandle || fstat(DescriptorOf(handle), &info) != 0)
        return std::nullopt;
    return static_cast<platform::Permissions>(info.st_mode & 07777);
}

void ReplacementFile::Discard()
{
    if (handle != platform::NoHandle)
        close(DescriptorOf(handle));
    handle = platform::NoHandle;
    if (!hiddenPath.empty())
        unlink(hiddenPath.c_str());
    hiddenPath.clear();
}
