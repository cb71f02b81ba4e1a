// SPDX-License-Identifier: MIT
#include "engine/write/listed_file.h"

#include "engine/format/archive_format.h"
#include "engine/platform/file_status.h"

std::vector<ListedFile> SurveyListedFiles(const std::vector<std::string>& paths)
{
    std::vector<ListedFile> files;
    files.reserve(paths.size());
    for (const std::string& path : paths) {
        ListedFile file;
        file.path = path;
        file.name = format::StoredName(path);
        file.nameFits = file.name.find_first_of("\t\n") == std::string::npos;
        file.size = platform::RegularFileSize(path).value_or(0);
        files.push_back(std::move(file));
    }
    return files;
}

std::size_t PieceCount(const ListedFile& file)
{
    if (file.size <= format::PieceSize)
        return 1;
    return static_cast<std::size_t>((file.size + format::PieceSize - 1) / format::PieceSize);
}
