// SPDX-License-Identifier: MIT
// The engine's view of its archive: the index it probed, the entries in it and the
// password verifier before it.

#include <utility>

#include "engine/archive_engine.h"
#include "engine/blowfish/password_verifier.h"
#include "engine/extract/index_loading.h"
#include "engine/format/index_reader.h"
#include "engine/seal/archive_key.h"

// Works on what ProbeIndex left in the engine: whether an archive was found, where the index area
// starts and its bytes. LocateVerifier reads the two verifier words into the engine's own buffer,
// and CheckPassword compares a password with the words at such locations. MakeVerifier appends the
// left half first, while LocateVerifier gives the right half first, so the two orders must not be
// mixed. List opens the index and flattens its files, folders and links into one list. Outcomes
// travel in return values and no message is shown here.
std::int16_t ArchiveEngine::MakeVerifier(std::string_view password,
                                         std::vector<std::uint32_t>& words)
{
    const VerifierWords made = MakeVerifierWords(password);
    words.push_back(made.left);
    words.push_back(made.right);
    return Succeeded;
}

// When the locations yield no stored words, the answer is WrongPassword, the same as for a
// mismatch.
std::int16_t ArchiveEngine::CheckPassword(std::string_view password,
                                          const std::vector<const unsigned char*>& locations)
{
    const std::optional<VerifierWords> stored = StoredVerifierWords(locations);
    return stored && VerifierMatches(password, *stored) ? Succeeded : WrongPassword;
}

// Both vectors grow by one element per index line, so equal positions belong together as long as
// the caller passes them in with equal lengths.
void ArchiveEngine::ParseIndex(std::vector<std::string>& entryNames,
                               std::vector<std::optional<std::string>>& sizeFields)
{
    for (format::IndexLine& line : format::ReadIndexLines(indexArea.data(), indexArea.size())) {
        entryNames.push_back(std::move(line.name));
        sizeFields.push_back(std::move(line.sizeField));
    }
}

std::int16_t ArchiveEngine::LocateVerifier(std::vector<const unsigned char*>& locations)
{
    // Without a probed index area, or without room for the two words before it, there
    // is no verifier to point at.
    if (!indexOffset || *indexOffset < static_cast<std::int64_t>(format::VerifierSize) ||
        !selfImage.ReadAt(*indexOffset - format::VerifierSize, verifierWords, sizeof verifierWords))
        return Succeeded;
    // One past the buffer's end stands for the start of the index area, so distances counted back
    // from that area in the file also work in memory. The pointers handed out lead into
    // verifierWords: the engine must outlive them, and a later call overwrites what they show.
    const unsigned char* areaStart = verifierWords + sizeof verifierWords;
    locations.push_back(areaStart - format::RightWordDistance);
    locations.push_back(areaStart - format::LeftWordDistance);
    return Succeeded;
}

bool ArchiveEngine::CanEncrypt()
{
    return seal::Available();
}

// The index is parsed anew on each call; without a probed archive the answer is false and nothing
// is parsed.
bool ArchiveEngine::ProbedArchiveSealed() const
{
    return carriesArchive &&
           format::ReadArchiveIndex(indexArea.data(), indexArea.size(), false).status ==
               format::IndexStatus::Sealed;
}

ListResult ArchiveEngine::List(std::string_view password)
{
    ListResult result;
    if (!carriesArchive)
        return result;
    // carriesArchive is only true once ProbeIndex has set indexOffset, so the fallback of 0 is not
    // reached from here.
    OpenedIndex opened =
        OpenIndex({selfImage, indexOffset.value_or(0), indexArea}, password, stopRequested);
    switch (opened.opening) {
    case IndexOpening::Opened: break;
    case IndexOpening::TooNew: result.status = ListStatus::TooNew; return result;
    case IndexOpening::NoEncryption: result.status = ListStatus::NoEncryption; return result;
    case IndexOpening::Damaged: result.status = ListStatus::IndexDamaged; return result;
    case IndexOpening::WrongPassword: result.status = ListStatus::WrongPassword; return result;
    case IndexOpening::Stopped: result.status = ListStatus::Stopped; return result;
    case IndexOpening::KeyDerivationTooCostly:
        result.status = ListStatus::KeyDerivationTooCostly;
        return result;
    case IndexOpening::KeyDerivationTooWeak:
        result.status = ListStatus::KeyDerivationTooWeak;
        return result;
    }
    result.status = ListStatus::Listed;
    std::vector<EntryInfo>& entries = result.entries;
    format::ArchiveIndex& index = opened.loaded.index;
    for (std::size_t i = 0; i < index.entries.size(); ++i) {
        format::IndexEntry& entry = index.entries[i];
        EntryInfo info;
        info.name = std::move(entry.name);
        // Both sizes must be known; otherwise the entry is still listed, with its size fields left
        // at their defaults.
        info.usable = entry.size && entry.storedSize;
        if (info.usable) {
            info.size = *entry.size;
            info.storedSize = *entry.storedSize;
        }
        // The attributes may be fewer than the entries, and single ones may be absent.
        if (i < index.attributes.size() && index.attributes[i]) {
            info.bits = index.attributes[i]->bits;
            info.time = index.attributes[i]->time;
        }
        entries.push_back(std::move(info));
    }
    for (format::FolderRecord& folder : index.folders) {
        EntryInfo info;
        info.kind = EntryInfo::Kind::Folder;
        info.name = std::move(folder.path);
        info.bits = folder.bits;
        info.time = folder.time;
        entries.push_back(std::move(info));
    }
    for (format::SymbolicLinkRecord& link : index.links) {
        EntryInfo info;
        info.kind = EntryInfo::Kind::Link;
        info.name = std::move(link.path);
        info.linkTarget = std::move(link.target);
        entries.push_back(std::move(info));
    }
    return result;
}
