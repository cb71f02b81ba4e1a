// SPDX-License-Identifier: MIT
#include "engine/extract/made_by_run.h"

#include <algorithm>

namespace {

constexpr unsigned EntryBits = 24;
constexpr std::uint64_t EntryMask = (std::uint64_t{1} << EntryBits) - 1;

// The identity's bits well mixed (SplitMix64's finaliser over both words).
std::uint64_t Mixed(const platform::FileIdentity& identity)
{
    std::uint64_t x = identity.inode ^ (identity.device * 0x9E3779B97F4A7C15ull);
    x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ull;
    x = (x ^ (x >> 27)) * 0x94D049BB133111EBull;
    return x ^ (x >> 31);
}

// The part kept of an identity: its high 40 bits, never 0.
std::uint64_t PartOf(std::uint64_t mixed)
{
    const std::uint64_t part = mixed & ~EntryMask;
    return part != 0 ? part : std::uint64_t{1} << EntryBits;
}

// The name's last part.
std::string LastPartOf(const std::string& path)
{
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace

std::size_t MadeByRun::Hash::operator()(const platform::FileIdentity& identity) const
{
    return static_cast<std::size_t>(Mixed(identity));
}

MadeByRun::MadeByRun(const std::vector<format::IndexEntry>& entries)
    // A quarter free when every entry is noted once.
    : entries(entries), files(std::max<std::size_t>(16, entries.size() + entries.size() / 3), 0)
{
}

void MadeByRun::Grow()
{
    std::vector<std::uint64_t> old(files.size() * 2, 0);
    old.swap(files);
    filesNoted = 0;
    for (const std::uint64_t slot : old) {
        if ((slot & ~EntryMask) == 0)
            continue;
        ++filesNoted;
        // The part kept decides the place: it is what a lookup has.
        std::size_t at = static_cast<std::size_t>((slot >> EntryBits) % files.size());
        while (files[at] != 0)
            at = (at + 1) % files.size();
        files[at] = slot;
    }
}

void MadeByRun::NoteFile(const platform::FileIdentity& identity, std::size_t entry)
{
    const std::uint64_t part = PartOf(Mixed(identity));
    const std::lock_guard<std::mutex> lock(mutex);
    // Forgotten slots count until the table grows, which leaves them out.
    if ((filesNoted + 1) * 5 > files.size() * 4)
        Grow();
    std::size_t at = static_cast<std::size_t>((part >> EntryBits) % files.size());
    while (files[at] != 0)
        at = (at + 1) % files.size();
    files[at] = part | (static_cast<std::uint64_t>(entry) & EntryMask);
    ++filesNoted;
}

void MadeByRun::ForgetFile(const platform::FileIdentity& identity, std::size_t entry)
{
    const std::uint64_t slot = PartOf(Mixed(identity)) | (static_cast<std::uint64_t>(entry) & EntryMask);
    const std::lock_guard<std::mutex> lock(mutex);
    for (std::size_t at = static_cast<std::size_t>((slot >> EntryBits) % files.size());
         files[at] != 0; at = (at + 1) % files.size())
        if (files[at] == slot) {
            files[at] = EntryMask;
            return;
        }
}

void MadeByRun::NoteFolder(const platform::FileIdentity& identity)
{
    const std::lock_guard<std::mutex> lock(mutex);
    folders.insert(identity);
}

std::optional<MadeByRun::Maker> MadeByRun::MakerAt(const HeldFolder& folder,
                                                   const std::string& name) const
{
    const std::optional<platform::FileIdentity> there = folder.IdentityAt(name);
    if (!there)
        return std::nullopt;
    const std::uint64_t part = PartOf(Mixed(*there));
    std::vector<std::size_t> candidates;
    {
        const std::lock_guard<std::mutex> lock(mutex);
        if (folders.count(*there) != 0)
            return Maker{true, 0};
        for (std::size_t at = static_cast<std::size_t>((part >> EntryBits) % files.size());
             files[at] != 0; at = (at + 1) % files.size())
            if ((files[at] & ~EntryMask) == part)
                candidates.push_back(static_cast<std::size_t>(files[at] & EntryMask));
    }
    // The entry's own name in this folder names what is there: the folder took the two
    // names for one.
    for (const std::size_t entry : candidates)
        if (entry < entries.size() && folder.IdentityAt(LastPartOf(entries[entry].name)) == there)
            return Maker{false, entry};
    return std::nullopt;
}
