// SPDX-License-Identifier: MIT
#include "engine/extract/made_by_run.h"

void MadeByRun::NoteFile(const platform::FileIdentity& identity, std::size_t entry)
{
    const std::lock_guard<std::mutex> lock(mutex);
    made[identity] = {false, entry};
}

void MadeByRun::NoteFolder(const platform::FileIdentity& identity)
{
    const std::lock_guard<std::mutex> lock(mutex);
    made[identity] = {true, 0};
}

std::optional<MadeByRun::Maker> MadeByRun::MakerOf(const platform::FileIdentity& identity) const
{
    const std::lock_guard<std::mutex> lock(mutex);
    const auto found = made.find(identity);
    if (found == made.end())
        return std::nullopt;
    return found->second;
}
