// SPDX-License-Identifier: MIT
#pragma once

// Archives of relative paths assembled by hand, independently of the writer: entries with
// their bits and times, folder and link records, the index in the area when it fits, else
// in an index block before the verifier words; and the tree an extraction leaves.

#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/format/archive_index.h"
#include "tests/support/archive_image.h"
#include "tests/support/temp_dir.h"

namespace tree {

struct File {
    std::string path;
    std::string content;
    std::optional<format::EntryAttributes> attributes;
};

struct Archive {
    std::vector<File> files;
    std::vector<format::FolderRecord> folders;
    std::vector<format::SymbolicLinkRecord> links;
    bool relativePaths = true;
};

// The blocks (with the index block, where the index does not fit the area) and the area.
struct Layout {
    std::string blocks;
    std::string area;
};

inline Layout LayOut(const Archive& archive)
{
    Layout layout;
    std::string lines;
    format::EntryAttributesRecord attributes;
    bool anyAttributes = false;
    for (const File& file : archive.files) {
        const std::string block = CompressLevel4(file.content);
        layout.blocks += block;
        lines += file.path + "\t" + std::to_string(file.content.size()) + "|" +
                 std::to_string(block.size()) + "\n";
        attributes.attributes.push_back(file.attributes.value_or(format::EntryAttributes{}));
        anyAttributes = anyAttributes || file.attributes.has_value();
    }
    std::vector<format::Record> records;
    if (archive.relativePaths)
        records.push_back(format::RelativePathsRecord());
    if (anyAttributes)
        records.push_back(format::Encode(attributes));
    for (const format::FolderRecord& folder : archive.folders)
        records.push_back(format::Encode(folder));
    for (const format::SymbolicLinkRecord& link : archive.links)
        records.push_back(format::Encode(link));
    const std::string index = format::IndexBytes(lines, records);
    if (index.size() <= static_cast<std::size_t>(format::IndexAreaSize)) {
        layout.area = index;
        return layout;
    }
    const std::string indexBlock = CompressLevel4(index);
    layout.blocks += indexBlock;
    layout.area = format::AreaPointingAt({indexBlock.size(), index.size()}, format::IndexAreaSize);
    return layout;
}

// What an extraction left, by path below the folder: a file's bytes, "<dir>", or
// "-> target" for a link; with the bits and the modification time of files and folders.
struct Item {
    std::string content;
    mode_t bits = 0;
    std::int64_t time = 0;
    bool operator==(const Item& other) const
    {
        return content == other.content && bits == other.bits && time == other.time;
    }
};
using Tree = std::map<std::string, Item>;

inline std::ostream& operator<<(std::ostream& out, const Item& item)
{
    return out << item.content.substr(0, 40) << " " << std::oct << item.bits << std::dec << " "
               << item.time;
}

inline Tree TreeOf(const std::filesystem::path& folder)
{
    namespace fs = std::filesystem;
    Tree tree;
    for (auto at = fs::recursive_directory_iterator(folder); at != fs::recursive_directory_iterator();
         ++at) {
        const std::string path = at->path().lexically_relative(folder).generic_string();
        struct stat status;
        if (lstat(at->path().c_str(), &status) != 0)
            continue;
        Item item;
        if (S_ISLNK(status.st_mode)) {
            item.content = "-> " + fs::read_symlink(at->path()).string();
        } else {
            item.content = S_ISDIR(status.st_mode) ? "<dir>" : ReadFile(at->path().string());
            item.bits = status.st_mode & 07777;
            item.time = status.st_mtime;
        }
        tree[path] = item;
    }
    return tree;
}

}  // namespace tree
