// SPDX-License-Identifier: MIT
#include "engine/platform/posix/executable_mode.h"

#include <sys/stat.h>

#include "engine/platform/file_permissions.h"

namespace {

constexpr mode_t PermissionBits = S_IRWXU | S_IRWXG | S_IRWXO;
constexpr mode_t ReadBits = S_IRUSR | S_IRGRP | S_IROTH;
// A replaced file's set-user-ID and set-group-ID bits are not carried over: the archive
// is a new program, and writing into the old file would have cleared them too.
constexpr mode_t KeptModeBits = 07777 & ~static_cast<mode_t>(S_ISUID | S_ISGID);

// The mode plus an execute bit for each read bit it has.
mode_t WithExecuteForRead(mode_t mode)
{
    return mode | ((mode & ReadBits) >> 2);
}

}  // namespace

mode_t ReplacingArchiveMode(mode_t existing)
{
    return WithExecuteForRead(existing & KeptModeBits);
}

mode_t NewArchiveMode(mode_t created)
{
    // Without the mask, the read bits of the created file stand in for it: the same
    // result for every mask that treats a class's read and execute alike.
    const std::optional<platform::Permissions> mask = platform::ProcessUmask();
    return mask ? (PermissionBits & ~static_cast<mode_t>(*mask))
                : WithExecuteForRead(created & PermissionBits);
}
