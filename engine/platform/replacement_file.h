// SPDX-License-Identifier: MIT
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "engine/platform/failure_note.h"
#include "engine/platform/file_permissions.h"

class HeldFolder;

// A file that takes the place of its final name only once it is complete. It is written
// in the final name's folder, under no name at all where the file system allows
// (O_TMPFILE, so not even a killed process leaves it behind), else under a hidden name
// (".quillpack-" and twelve random letters) created exclusively. Everything is done
// relative to the folder, which the file holds open itself, so the folder's path may
// change meanwhile without the file going anywhere else. Nothing is ever opened through
// an existing link. Until Commit (or PlaceIfFree) succeeds, the final name is untouched;
// a file that is not committed is removed when the object goes.
//
// Keeping what is at the final name works on file systems without O_TMPFILE, hard links
// or an atomic rename that refuses to replace (vfat, exFAT): there the final name is
// first taken by an empty file created exclusively, and the complete file renamed over
// it, so a killed run may leave an empty file under the final name.
class ReplacementFile {
public:
    ReplacementFile() = default;
    ~ReplacementFile();
    ReplacementFile(const ReplacementFile&) = delete;
    ReplacementFile& operator=(const ReplacementFile&) = delete;

    // Creates the temporary file for the name (one part) in folder, with the permission
    // bits mode, less the umask. False when it cannot be created there.
    bool Create(const HeldFolder& folder, const std::string& name, platform::Permissions mode);
    // The same in a folder held with others, which the file shares until it goes instead
    // of opening the folder again for itself.
    bool Create(std::shared_ptr<const HeldFolder> folder, const std::string& name,
                platform::Permissions mode);
    // The same in the folder of finalPath, opened by its path (following links) once.
    bool Create(const std::string& finalPath, platform::Permissions mode);
    // Appends length bytes; false once anything has failed since Create. Where the file
    // system keeps holes (POSIX), every aligned file-system block of zeros is left as a
    // hole instead of being written; the file reads the same.
    bool Write(const void* data, std::size_t length);
    // Gives the file its whole length at once, before any WriteAt: where the file system
    // keeps holes (POSIX), the file is then a hole of that length, and WriteAt leaves every
    // aligned block of zeros of its parts as it is. On one thread, before the writers start.
    bool Reserve(std::uint64_t length);
    // Writes length bytes at offset, the file growing as needed; several threads may
    // write parts of one file at once (parts that do not overlap), none through Write
    // meanwhile. False once anything has failed since Create, which a later Commit
    // refuses too.
    bool WriteAt(std::uint64_t offset, const void* data, std::size_t length);
    // Cuts the file back to length bytes; later writes go on from there.
    bool TruncateTo(std::uint64_t length);
    // Sets the permission bits exactly (no umask).
    bool SetMode(platform::Permissions mode);
    // Sets the modification time, in seconds since 1970 (negative before); the access
    // time is left as it is.
    bool SetTime(std::int64_t seconds);

    enum class CommitResult { Committed, Exists, Failed };
    using Existing = platform::Existing;
    // Closes the file and puts it under its final name.
    // Replace: whatever is there (a file, a link, a FIFO) is replaced, never written
    // through. Keep: Exists when something is there, which stays.
    // The temporary file is gone afterwards, whatever the result. A file that PlaceIfFree
    // put in place stays there (Committed), and can no longer be withdrawn.
    CommitResult Commit(Existing existing);
    // Puts the complete file under its final name where nothing is there, as Commit(Keep)
    // does, but provisionally: Committed, and the file is in place until Commit confirms
    // it; should the object go (or Discard be called) first, the file is withdrawn, its
    // name freed again unless something else has come in its place meanwhile. Exists:
    // something is there, which stays; with Keep the temporary file is gone, with Replace
    // it waits for a Commit(Replace) to put it in place, closed under its hidden name
    // where the system allows (so that files waiting hold no descriptor each). Failed: the
    // temporary file is gone.
    CommitResult PlaceIfFree(Existing existing);
    // Removes the temporary file, or withdraws one placed but not confirmed; the final
    // name stays as it was before.
    void Discard();

    // The permission bits the file has now (after the umask at creation); none when they
    // cannot be read.
    std::optional<platform::Permissions> CurrentPermissions() const;
    // The identity of the file itself, while it is open or waits under its hidden name;
    // none once it is placed, gone, or when the system does not tell it.
    std::optional<platform::FileIdentity> Identity() const;
    // Whether PlaceIfFree has put the file in place (not yet confirmed).
    bool Placed() const { return placed; }
    // The folder the file is for (null before Create and once the file is gone), and its
    // final name there (one part).
    const std::shared_ptr<const HeldFolder>& Folder() const { return folder; }
    const std::string& FinalName() const { return finalName; }

    // The system's reason ("No space left on device") for the last failure this file gave
    // its caller, kept after Discard; empty when none has failed or the system gave none.
    std::string FailureReason() const { return failure.Reason(); }
    // Whether that failure was for lack of space (the disk or the quota full).
    bool FailedForSpace() const { return failure.OutOfSpace(); }

private:
    CommitResult KeepExisting();
    bool SettleSize();
    bool NoteIdentity();
    CommitResult WaitToReplace(Existing existing);
    void Withdraw();

    std::shared_ptr<const HeldFolder> folder;
    std::string finalName;
    std::string hiddenName;  // empty while the file has no name
    platform::NativeHandle handle = platform::NoHandle;  // closed once complete (POSIX)
    std::atomic<bool> failed{false};  // WriteAt may fail on any of several threads
    platform::FailureNote failure;
    // Placed by PlaceIfFree and not yet confirmed: what is to be withdrawn.
    bool placed = false;
    platform::FileIdentity placedIdentity;
    // The bytes written so far, where the holes left are in it (POSIX).
    std::uint64_t size = 0;
    std::size_t holeBlock = 0;
    bool reserved = false;  // Reserve made the file a hole of its length
    bool endsInHole = false;  // the file is shorter than size until SettleSize
};
