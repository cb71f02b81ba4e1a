// SPDX-License-Identifier: MIT
#include "engine/platform/replacement_file.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <string>

#include "engine/platform/held_folder.h"
#include "engine/platform/hidden_name.h"
#include "engine/platform/posix/hole_write.h"
#include "engine/platform/posix/identity_of.h"
#include "engine/platform/posix/write_all.h"

namespace {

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

// The name of an open file in /proc/self/fd, which linkat follows (AT_SYMLINK_FOLLOW) to
// the file itself.
std::string DescriptorPath(int descriptor)
{
    return "/proc/self/fd/" + std::to_string(descriptor);
}

int DescriptorOf(platform::NativeHandle handle)
{
    return static_cast<int>(handle);
}

// Whether linkat names a file by its descriptor alone (AT_EMPTY_PATH) for this process:
// kernels before 6.10 allow that only with a capability that users lack (ENOENT), and
// then the file is named through /proc/self/fd, which costs every thread of the process
// a lock on its open files. Learnt at the first refusal.
std::atomic<bool> emptyPathRefused{false};

// Gives the open file a name in folder; errno is EEXIST when name is taken.
bool LinkNameless(int descriptor, int folder, const std::string& name)
{
    if (!emptyPathRefused.load(std::memory_order_relaxed)) {
        if (linkat(descriptor, "", folder, name.c_str(), AT_EMPTY_PATH) == 0)
            return true;
        if (errno != ENOENT)
            return false;
    }
    if (linkat(AT_FDCWD, DescriptorPath(descriptor).c_str(), folder, name.c_str(),
               AT_SYMLINK_FOLLOW) != 0)
        return false;
    emptyPathRefused.store(true, std::memory_order_relaxed);
    return true;
}

// Gives the open file a second, hidden name in folder.
bool LinkUnderHiddenName(int descriptor, int folder, std::string& linked)
{
    for (int attempt = 0; attempt < platform::HiddenNameAttempts; ++attempt) {
        const std::string candidate = platform::HiddenName();
        if (LinkNameless(descriptor, folder, candidate)) {
            linked = candidate;
            return true;
        }
        if (errno != EEXIST)
            return false;
    }
    return false;
}

// Splits a path into its folder and its last part.
void SplitPath(const std::string& path, std::string& folder, std::string& name)
{
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) {
        folder = ".";
        name = path;
        return;
    }
    folder = slash == 0 ? "/" : path.substr(0, slash);
    name = path.substr(slash + 1);
}

// Sets the file's length (a hole where it grows); false, the reason recorded, when the
// system refuses.
bool SetLength(platform::NativeHandle handle, std::uint64_t length, platform::FailureNote& failure)
{
    if (handle == platform::NoHandle) {
        failure.Record(EBADF);
        return false;
    }
    if (ftruncate(DescriptorOf(handle), static_cast<off_t>(length)) == 0)
        return true;
    failure.Record(errno);
    return false;
}

// Closes the file's descriptor, which is then gone either way; false (the reason
// recorded) when the close reports that what was written may not be complete.
bool CloseWritten(platform::NativeHandle& handle, platform::FailureNote& failure)
{
    const int closed = close(DescriptorOf(handle));
    handle = platform::NoHandle;
    if (closed == 0)
        return true;
    failure.Record(errno);
    return false;
}

}  // namespace

ReplacementFile::~ReplacementFile()
{
    Discard();
}

bool ReplacementFile::Create(const std::string& finalPath, platform::Permissions mode)
{
    std::string folderPath;
    std::string name;
    SplitPath(finalPath, folderPath, name);
    HeldFolder held;
    if (HeldFolder::OpenChosen(folderPath, held) != HeldFolder::OpenResult::Opened) {
        failure.Record(errno);
        Discard();
        return false;
    }
    return Create(held, name, mode);
}

bool ReplacementFile::Create(const HeldFolder& held, const std::string& name, platform::Permissions mode)
{
    Discard();
    auto copy = std::make_shared<HeldFolder>();
    if (!held.Duplicate(*copy)) {
        failure.Record(held.IsOpen() ? errno : EBADF);
        return false;
    }
    return Create(std::move(copy), name, mode);
}

bool ReplacementFile::Create(std::shared_ptr<const HeldFolder> held, const std::string& name,
                             platform::Permissions mode)
{
    Discard();
    failed = false;
    if (!held || !held->IsOpen() || !platform::IsOnePart(name))
        return false;
    const int copy = DescriptorOf(held->Handle());
    folder = std::move(held);
    finalName = name;
    if (NamelessFilesCanBeNamed()) {
        const int nameless = openat(copy, ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, mode);
        if (nameless >= 0) {
            handle = nameless;
            return true;
        }
    }
    // No O_TMPFILE on this file system (or a kernel without it): a named hidden file.
    for (int attempt = 0; attempt < platform::HiddenNameAttempts; ++attempt) {
        const std::string candidate = platform::HiddenName();
        const int named =
            openat(copy, candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
        if (named >= 0) {
            handle = named;
            hiddenName = candidate;
            return true;
        }
        if (errno != EEXIST)
            break;
    }
    failure.Record(errno);
    Discard();
    return false;
}

bool ReplacementFile::Write(const void* data, std::size_t length)
{
    if (handle == platform::NoHandle || failed)
        return false;
    std::uint64_t writtenEnd = 0;
    if (!WriteLeavingHoles(DescriptorOf(handle), size, data, length, holeBlock, writtenEnd)) {
        failure.Record(errno);
        failed = true;
        return false;
    }
    size += length;
    if (length > 0)
        endsInHole = writtenEnd < size;
    return true;
}

bool ReplacementFile::Reserve(std::uint64_t length)
{
    if (handle == platform::NoHandle || failed)
        return false;
    if (!SetLength(handle, length, failure)) {
        failed = true;
        return false;
    }
    // Looked up once here, so that the writers only read it.
    holeBlock = HoleBlockOf(DescriptorOf(handle));
    reserved = true;
    return true;
}

bool ReplacementFile::WriteAt(std::uint64_t offset, const void* data, std::size_t length)
{
    if (handle == platform::NoHandle || failed)
        return false;
    std::size_t block = holeBlock;
    std::uint64_t writtenEnd = 0;
    const bool written =
        reserved ? WriteLeavingHoles(DescriptorOf(handle), offset, data, length, block, writtenEnd)
                 : WriteAllAt(DescriptorOf(handle), data, length, offset);
    if (!written) {
        failure.Record(errno);
        failed = true;
    }
    return !failed;
}

bool ReplacementFile::TruncateTo(std::uint64_t length)
{
    if (handle == platform::NoHandle || failed)
        return false;
    if (!SetLength(handle, length, failure)) {
        failed = true;
        return false;
    }
    size = length;
    endsInHole = false;
    return true;
}

// A file whose last bytes were left as a hole is shorter than what was written: it gets
// its size before anything that needs it complete (its time, its placing).
bool ReplacementFile::SettleSize()
{
    if (!endsInHole)
        return true;
    if (!SetLength(handle, size, failure)) {
        failed = true;
        return false;
    }
    endsInHole = false;
    return true;
}

bool ReplacementFile::SetMode(platform::Permissions mode)
{
    if (handle == platform::NoHandle || fchmod(DescriptorOf(handle), mode) != 0) {
        failure.Record(errno);
        failed = true;
        return false;
    }
    return true;
}

bool ReplacementFile::SetTime(std::int64_t seconds)
{
    const timespec times[2] = {{0, UTIME_OMIT}, {static_cast<time_t>(seconds), 0}};
    if (!SettleSize())
        return false;
    if (handle == platform::NoHandle || futimens(DescriptorOf(handle), times) != 0) {
        failure.Record(errno);
        failed = true;
        return false;
    }
    return true;
}

// Puts the closed hidden file at the final name only where nothing is there, by the
// first of three ways the file system has: a rename that refuses to replace, a hard
// link (never replaces), or an empty file created exclusively under the final name and
// then renamed over. Each refuses when something is there (EEXIST), so falling through
// to the next way never replaces anything.
ReplacementFile::CommitResult ReplacementFile::KeepExisting()
{
    const int dir = DescriptorOf(folder->Handle());
    const char* hidden = hiddenName.c_str();
    const char* name = finalName.c_str();
    if (renameat2(dir, hidden, dir, name, RENAME_NOREPLACE) == 0) {
        hiddenName.clear();
        return CommitResult::Committed;
    }
    if (errno == EEXIST)
        return CommitResult::Exists;
    if (linkat(dir, hidden, dir, name, 0) == 0)
        return CommitResult::Committed;
    if (errno == EEXIST)
        return CommitResult::Exists;
    const int placeholder = openat(dir, name, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (placeholder < 0) {
        if (errno == EEXIST)
            return CommitResult::Exists;
        failure.Record(errno);
        return CommitResult::Failed;
    }
    struct stat made;
    const bool known = fstat(placeholder, &made) == 0;
    close(placeholder);
    if (renameat(dir, hidden, dir, name) == 0) {
        hiddenName.clear();
        return CommitResult::Committed;
    }
    failure.Record(errno);
    // Take back the placeholder, unless something else has come in its place.
    struct stat now;
    if (known && fstatat(dir, name, &now, AT_SYMLINK_NOFOLLOW) == 0 && IdentityOf(now) == IdentityOf(made))
        unlinkat(dir, name, 0);
    return CommitResult::Failed;
}

// Keeps the identity of the file, so that a withdrawal removes only this file.
bool ReplacementFile::NoteIdentity()
{
    struct stat made;
    if (fstat(DescriptorOf(handle), &made) != 0) {
        failure.Record(errno);
        return false;
    }
    placedIdentity = IdentityOf(made);
    return true;
}

ReplacementFile::CommitResult ReplacementFile::PlaceIfFree(Existing existing)
{
    if (placed)
        return CommitResult::Committed;
    if (failed || (handle == platform::NoHandle && hiddenName.empty()) || !SettleSize()) {
        Discard();
        return CommitResult::Failed;
    }
    const int dir = DescriptorOf(folder->Handle());
    if (handle != platform::NoHandle && !NoteIdentity()) {
        Discard();
        return CommitResult::Failed;
    }
    if (hiddenName.empty()) {
        if (!LinkNameless(DescriptorOf(handle), dir, finalName)) {
            if (errno == EEXIST)
                return WaitToReplace(existing);
            failure.Record(errno);
            Discard();
            return CommitResult::Failed;
        }
        placed = true;
        if (!CloseWritten(handle, failure)) {
            // What may be incomplete is taken back.
            Discard();
            return CommitResult::Failed;
        }
        return CommitResult::Committed;
    }
    if (handle != platform::NoHandle && !CloseWritten(handle, failure)) {
        Discard();
        return CommitResult::Failed;
    }
    const CommitResult result = KeepExisting();
    if (result == CommitResult::Exists)
        return WaitToReplace(existing);
    if (result == CommitResult::Failed) {
        Discard();
    } else {
        placed = true;
        // Placed through a second name: the hidden one goes.
        if (!hiddenName.empty())
            unlinkat(dir, hiddenName.c_str(), 0);
        hiddenName.clear();
    }
    return result;
}

// The final name is taken: Keep lets the file go; Replace gives a nameless file its
// hidden name and closes it, to wait for its Commit.
ReplacementFile::CommitResult ReplacementFile::WaitToReplace(Existing existing)
{
    if (existing == Existing::Keep) {
        Discard();
        return CommitResult::Exists;
    }
    if (hiddenName.empty() &&
        !LinkUnderHiddenName(DescriptorOf(handle), DescriptorOf(folder->Handle()), hiddenName)) {
        failure.Record(errno);
        Discard();
        return CommitResult::Failed;
    }
    if (handle != platform::NoHandle && !CloseWritten(handle, failure)) {
        Discard();
        return CommitResult::Failed;
    }
    return CommitResult::Exists;
}

void ReplacementFile::Withdraw()
{
    struct stat now;
    if (fstatat(DescriptorOf(folder->Handle()), finalName.c_str(), &now, AT_SYMLINK_NOFOLLOW) == 0 &&
        IdentityOf(now) == placedIdentity)
        unlinkat(DescriptorOf(folder->Handle()), finalName.c_str(), 0);
    placed = false;
}

ReplacementFile::CommitResult ReplacementFile::Commit(Existing existing)
{
    if (placed) {
        placed = false;
        Discard();
        return CommitResult::Committed;
    }
    if (failed || (handle == platform::NoHandle && hiddenName.empty()) || !SettleSize()) {
        Discard();
        return CommitResult::Failed;
    }
    const int dir = DescriptorOf(folder->Handle());
    // A file without a name is linked straight to a free final name: one change to the
    // folder, as creating the file there would be. A taken name is kept, or replaced
    // through a hidden name, since a link cannot replace anything.
    if (hiddenName.empty()) {
        if (LinkNameless(DescriptorOf(handle), dir, finalName)) {
            if (!CloseWritten(handle, failure)) {
                // The name was free and is this run's: take back what may be incomplete.
                unlinkat(dir, finalName.c_str(), 0);
                Discard();
                return CommitResult::Failed;
            }
            Discard();
            return CommitResult::Committed;
        }
        const bool taken = errno == EEXIST;
        if (!taken || existing == Existing::Keep ||
            !LinkUnderHiddenName(DescriptorOf(handle), dir, hiddenName)) {
            if (!(taken && existing == Existing::Keep))
                failure.Record(errno);
            Discard();
            return taken && existing == Existing::Keep ? CommitResult::Exists : CommitResult::Failed;
        }
    }
    // Closed already where PlaceIfFree found the name taken.
    bool closed = true;
    if (handle != platform::NoHandle) {
        closed = close(DescriptorOf(handle)) == 0;
        handle = platform::NoHandle;
        if (!closed)
            failure.Record(errno);
    }
    CommitResult result = CommitResult::Failed;
    if (closed) {
        if (existing == Existing::Keep)
            result = KeepExisting();
        else if (renameat(dir, hiddenName.c_str(), dir, finalName.c_str()) == 0) {
            hiddenName.clear();
            result = CommitResult::Committed;
        } else {
            failure.Record(errno);
        }
    }
    Discard();
    return result;
}

std::optional<platform::Permissions> ReplacementFile::CurrentPermissions() const
{
    struct stat info;
    if (handle == platform::NoHandle || fstat(DescriptorOf(handle), &info) != 0)
        return std::nullopt;
    return static_cast<platform::Permissions>(info.st_mode & 07777);
}

std::optional<platform::FileIdentity> ReplacementFile::Identity() const
{
    struct stat info;
    if (handle != platform::NoHandle) {
        if (fstat(DescriptorOf(handle), &info) == 0)
            return IdentityOf(info);
    } else if (folder && !hiddenName.empty() &&
               fstatat(DescriptorOf(folder->Handle()), hiddenName.c_str(), &info,
                       AT_SYMLINK_NOFOLLOW) == 0) {
        return IdentityOf(info);
    }
    return std::nullopt;
}

void ReplacementFile::Discard()
{
    if (placed)
        Withdraw();
    if (handle != platform::NoHandle)
        close(DescriptorOf(handle));
    handle = platform::NoHandle;
    if (!hiddenName.empty() && folder)
        unlinkat(DescriptorOf(folder->Handle()), hiddenName.c_str(), 0);
    hiddenName.clear();
    folder.reset();
    size = 0;
    holeBlock = 0;
    endsInHole = false;
}
