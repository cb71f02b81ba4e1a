// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "engine/platform/file_permissions.h"

// A file that takes the place of finalPath only once it is complete. It is written in
// finalPath's folder, under no name at all where the file system allows (O_TMPFILE, so
// not even a killed process leaves it behind), else under a hidden name (".quillpack-"
// and random letters) created exclusively. Nothing is ever opened through an existing
// link. Until Commit succeeds, finalPath is untouched; a file that is not committed is
// removed when the object goes.
namespace platform {
// The system's reason ("No space left on device", "File name too long") for the last
// failure that a ReplacementFile or an ArchiveOutput, on any thread, gave its caller;
// empty when none failed since the last call, which forgets it.
std::string TakeFailureReason();
}  // namespace platform

class ReplacementFile {
public:
    ReplacementFile() = default;
    ~ReplacementFile();
    ReplacementFile(const ReplacementFile&) = delete;
    ReplacementFile& operator=(const ReplacementFile&) = delete;

    // Creates the temporary file with the permission bits mode, less the umask.
    // False when it cannot be created in that folder.
    bool Create(const std::string& finalPath, platform::Permissions mode);
    // Appends length bytes; false once anything has failed since Create.
    bool Write(const void* data, std::size_t length);
    // Cuts the file back to length bytes; later writes go on from there.
    bool TruncateTo(std::uint64_t length);
    // Sets the permission bits exactly (no umask).
    bool SetMode(platform::Permissions mode);

    enum class CommitResult { Committed, Exists, Failed };
    enum class Existing { Replace, Keep };
    // Closes the file and puts it at finalPath.
    // Replace: whatever is at finalPath (a file, a link, a FIFO) is replaced, never
    // written through. Keep: Exists when something is at finalPath, which stays.
    // The temporary file is gone afterwards, whatever the result.
    CommitResult Commit(Existing existing);
    // Removes the temporary file; finalPath stays as it was.
    void Discard();

    // The permission bits the file has now (after the umask at creation); none when they
    // cannot be read.
    std::optional<platform::Permissions> CurrentPermissions() const;

private:
    std::string finalPath;
    std::string folder;
    std::string hiddenPath;  // empty while the file has no name
    platform::NativeHandle handle = platform::NoHandle;
    bool failed = false;
};
