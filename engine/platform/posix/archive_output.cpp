// SPDX-License-Identifier: MIT
#include "engine/platform/archive_output.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <optional>
#include <vector>

#include "engine/platform/posix/executable_mode.h"

namespace {

// As many links as the kernel follows in one path.
constexpr int MaxLinkHops = 40;
// No execute bits at creation: Finish works out the final mode and sets it just before the commit.
constexpr platform::Permissions CreatedMode = 0666;

// The path at the end of the symbolic links that path names, or path itself. False for
// a loop of links, its reason in failure.
bool FollowLinks(std::string path, std::string& target, platform::FailureNote& failure)
{
    for (int hop = 0; hop < MaxLinkHops; ++hop) {
        struct stat info;
        if (lstat(path.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) {
            target = path;
            return true;
        }
        std::vector<char> link(static_cast<std::size_t>(info.st_size > 0 ? info.st_size : 255) + 1);
        const ssize_t length = readlink(path.c_str(), link.data(), link.size());
        if (length < 0 || static_cast<std::size_t>(length) >= link.size()) {
            failure.Record(length < 0 ? errno : ENAMETOOLONG);
            return false;
        }
        const std::string next(link.data(), static_cast<std::size_t>(length));
        // A relative link is relative to the folder that holds it.
        const std::size_t slash = path.rfind('/');
        path = next.front() == '/' || slash == std::string::npos
                   ? next
                   : path.substr(0, slash + 1) + next;
    }
    failure.Record(ELOOP);
    return false;
}

}  // namespace

bool ArchiveOutput::OpenInPlace(const std::string& target)
{
    const int opened = open(target.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
    if (opened < 0) {
        failure.Record(errno);
        return false;
    }
    struct stat info;
    if (fstat(opened, &info) == 0 && !S_ISREG(info.st_mode)) {
        inPlace = opened;
        return true;
    }
    // It became a regular file since it was looked at: replace it like one.
    close(opened);
    return false;
}

ArchiveOutput::Result ArchiveOutput::Open(const std::string& outputPath, bool keepExisting)
{
    Discard();
    position = 0;
    if (outputPath == StandardOutputPath) {
        inPlace = fcntl(STDOUT_FILENO, F_DUPFD_CLOEXEC, 0);
        failure.Record(inPlace < 0 ? errno : 0);
        return inPlace < 0 ? Result::Failed : Result::Done;
    }
    struct stat info;
    if (keepExisting) {
        // Not even a link is followed: whatever is at the path stays.
        if (lstat(outputPath.c_str(), &info) == 0)
            return Result::Exists;
        keeping = true;
        return replacement.Create(outputPath, CreatedMode) ? Result::Done : Result::Failed;
    }
    std::string target;
    if (!FollowLinks(outputPath, target, failure))
        return Result::Failed;
    if (stat(target.c_str(), &info) == 0) {
        if (S_ISDIR(info.st_mode)) {
            failure.Record(EISDIR);
            return Result::Failed;
        }
        if (!S_ISREG(info.st_mode)) {
            if (OpenInPlace(target))
                return Result::Done;
            // Never renamed over: what cannot be written into is not an output.
            if (stat(target.c_str(), &info) != 0 || !S_ISREG(info.st_mode))
                return Result::Failed;
        }
        replacing = true;
        replacedMode = info.st_mode;
    }
    return replacement.Create(target, CreatedMode) ? Result::Done : Result::Failed;
}

ArchiveOutput::Result ArchiveOutput::Finish()
{
    if (inPlace != platform::NoHandle) {
        const bool closed = close(static_cast<int>(inPlace)) == 0;
        if (!closed)
            failure.Record(errno);
        inPlace = platform::NoHandle;
        return closed && !inPlaceFailed ? Result::Done : Result::Failed;
    }
    std::optional<platform::Permissions> created;
    if (!replacing && !(created = replacement.CurrentPermissions()))
        return Result::Failed;
    const mode_t mode = replacing ? ReplacingArchiveMode(static_cast<mode_t>(replacedMode))
                                  : NewArchiveMode(static_cast<mode_t>(*created));
    if (!replacement.SetMode(mode))
        return Result::Failed;
    switch (replacement.Commit(keeping ? ReplacementFile::Existing::Keep
                                       : ReplacementFile::Existing::Replace)) {
    case ReplacementFile::CommitResult::Committed: return Result::Done;
    case ReplacementFile::CommitResult::Exists: return Result::Exists;
    case ReplacementFile::CommitResult::Failed: break;
    }
    return Result::Failed;
}

void ArchiveOutput::Discard()
{
    // Bytes already written in place stay where they went; only the handle is given up.
    if (inPlace != platform::NoHandle)
        close(static_cast<int>(inPlace));
    inPlace = platform::NoHandle;
    inPlaceFailed = false;
    replacing = false;
    keeping = false;
    replacement.Discard();
}
