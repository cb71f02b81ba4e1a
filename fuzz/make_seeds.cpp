// SPDX-License-Identifier: MIT
// Makes the fuzz seeds. The extractor's come from real writer output: archives of a few
// small sets of files over the small program, with the fuzz password, each cut down to
// the input that the target turns back into that very archive; two of them sealed, one
// with an index too long for the area, which the writer puts in a block. Two of them are
// one tree's archive with its index rewritten the way a tree is stored: relative paths and
// records in the area, and the same index as an index block that the area points at; two
// more have a link at the top and a 4,021-byte path. The index reader's seeds are areas with
// those records (and records of unknown types). The tampered archives' table is made from
// this program's two table archives by tests/terminal/tampered_archives.py, and its rows cut
// into seeds of both kinds (fuzz/run-fuzzer does this on every run).
//
//   make_fuzz_seeds <extractor seeds folder> <index reader seeds folder>
//   make_fuzz_seeds --table-archives <plain archive> <sealed archive>
//   make_fuzz_seeds --row-seeds <rows folder> <extractor seeds folder> <index reader seeds folder>
#include <zlib.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "engine/archive_engine.h"
#include "engine/format/archive_format.h"
#include "engine/format/archive_index.h"
#include "engine/format/block_numbers_record.h"
#include "engine/format/index_extension.h"
#include "engine/format/index_reader.h"
#include "fuzz/fuzz_image.h"
#include "tests/support/message_recorder.h"
#include "tests/support/progress_recorder.h"
#include "tests/support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

struct SourceFile {
    std::string path;  // relative to the sources folder
    std::string content;
};

struct Seed {
    std::string name;
    std::vector<SourceFile> files;
};

std::string Noise(std::size_t length)
{
    std::string bytes(length, '\0');
    std::uint32_t state = 2463534242u;
    for (char& byte : bytes) {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        byte = static_cast<char>(state & 0xff);
    }
    return bytes;
}

std::string AllBytes()
{
    std::string bytes;
    for (int i = 0; i < 256; ++i)
        bytes += static_cast<char>(i);
    return bytes;
}

// Files of one byte whose names, 240 bytes each, make an index longer than the area.
std::vector<SourceFile> NamesFillingMoreThanTheArea()
{
    std::vector<SourceFile> files;
    for (int i = 0; files.size() * 250 <= static_cast<std::size_t>(format::IndexAreaSize); ++i) {
        std::string name = "file-" + std::to_string(1000 + i) + "-";
        name.resize(240, 'n');
        files.push_back({name, "x"});
    }
    return files;
}

std::vector<Seed> Seeds()
{
    return {
        {"one-file", {{"notes.txt", "a few words of text\n"}}},
        {"several-files",
         {{"docs/readme.txt", "line one\nline two\nline three\n"},
          {"all-bytes.bin", AllBytes()},
          {"noise.bin", Noise(2000)},
          {"x", "x"}}},
        {"same-name", {{"one/same.txt", "first"}, {"two/same.txt", "second"}}},
        {"dense-block", {{"zeros.bin", std::string(65536, '\0')}}},
        // Three pieces: a block the extractor inflates piece by piece, by its table.
        {"piece-table", {{"zeros.bin", std::string(2 * format::PieceSize + 1, '\0')}}},
        // The only listed file does not exist: an archive without entries.
        {"no-entries", {}},
        // An index longer than the area: the writer puts it in a block of its own.
        {"index-block", NamesFillingMoreThanTheArea()},
    };
}

// The tree whose archive is stored both ways: its files (in the order the folder walk
// stores them) under "tree/", and the records a tree's index carries.
const Seed TreeSeed{"tree",
                    {{"docs/notes.txt", "notes"},
                     {"docs/readme.txt", "line one\nline two\n"},
                     {"run.sh", "#!/bin/sh\necho hello\n"},
                     {"src/main.c", "int main(void) { return 0; }\n"}}};

std::vector<format::Record> TreeRecords()
{
    format::EntryAttributesRecord attributes;
    for (const std::uint16_t bits : {0644, 0600, 0755, 0644})
        attributes.attributes.push_back({bits, 1700000000 + bits});
    attributes.attributes[3].time = -86400;  // before 1970
    return {format::RelativePathsRecord(),
            format::Encode(format::FolderRecord{"tree", 0755, 1700000000}),
            format::Encode(format::FolderRecord{"tree/docs", 0750, 1700000001}),
            format::Encode(format::FolderRecord{"tree/empty", 0700, 4102444800}),  // after 2038
            format::Encode(format::FolderRecord{"tree/src", 0755, 1700000002}),
            format::Encode(attributes),
            format::Encode(format::SymbolicLinkRecord{"tree/latest", "docs/readme.txt"})};
}

// The entry lines of an archive's index area with every name put under "tree/", which is
// how the tree's files are listed: the writer stores them in that order.
std::string TreeLines(const std::string& archive)
{
    const auto* area =
        reinterpret_cast<const unsigned char*>(archive.data()) + archive.size() - format::IndexAreaSize;
    std::string lines;
    for (const format::IndexLine& line :
         format::ReadIndexLines(area, format::IndexAreaSize, format::NameForm::WholePath)) {
        for (const SourceFile& file : TreeSeed.files)
            if (format::StoredName(file.path) == line.name)
                lines += "tree/" + file.path + format::PathEnd + line.sizeField.value_or("") +
                         format::LineEnd;
    }
    return lines;
}

// One block of bytes as the writer makes one of at most a piece: compress2's at level 4.
std::string Deflated(const std::string& bytes)
{
    uLongf length = compressBound(bytes.size());
    std::string block(length, '\0');
    if (compress2(reinterpret_cast<Bytef*>(block.data()), &length,
                  reinterpret_cast<const Bytef*>(bytes.data()), bytes.size(),
                  format::CompressionLevel) != Z_OK)
        return std::string();
    block.resize(length);
    return block;
}

// The tree's archive with its index in the area, or in an index block before the
// verifier words with the area pointing at it.
std::string TreeArchive(const std::string& archive, bool inBlock)
{
    const std::size_t areaStart = archive.size() - format::IndexAreaSize;
    const std::size_t verifierStart = areaStart - format::VerifierSize;
    const std::string index = format::IndexBytes(TreeLines(archive), TreeRecords());
    std::string area = index;
    std::string block;
    if (inBlock) {
        block = Deflated(index);
        area = format::AreaPointingAt({block.size(), index.size()}, format::IndexAreaSize);
    }
    area.resize(format::IndexAreaSize, '\0');
    return archive.substr(0, verifierStart) + block +
           archive.substr(verifierStart, format::VerifierSize) + area;
}

bool WriteSeed(const std::string& name, const std::string& archive, const fs::path& out)
{
    const std::string input = fuzz::InputFromArchive(archive);
    if (fuzz::ImageFromInput(input) != archive) {
        std::fprintf(stderr, "%s: the input does not give the archive back\n", name.c_str());
        return false;
    }
    WriteFile((out / name).string(), input);
    return true;
}

// Relative paths, from inside the sources folder: the stored paths name no folder of the
// machine that made the seeds. Gives the archive, or nothing when the writer failed.
// encrypt: sealed, as the terminal makes it. folders: made empty beside the files; listed:
// what the writer is given, each file of the seed when empty.
std::string Make(const Seed& seed, bool encrypt = false,
                 const std::vector<std::string>& folders = {},
                 const std::vector<std::string>& listed = {})
{
    TempDir work;
    WriteFile(work / "program", fuzz::Program());
    const fs::path sources = work.Path() / "sources";
    fs::create_directory(sources);
    std::vector<std::string> list;
    for (const SourceFile& file : seed.files) {
        const fs::path path = sources / file.path;
        fs::create_directories(path.parent_path());
        WriteFile(path.string(), file.content);
        list.push_back(file.path);
    }
    for (const std::string& folder : folders)
        fs::create_directories(sources / folder);
    if (!listed.empty())
        list = listed;
    if (list.empty())
        list.push_back("missing");

    const fs::path caller = fs::current_path();
    fs::current_path(sources);
    MessageRecorder messages;
    ProgressRecorder progress;
    ArchiveEngine writer(messages, work / "program");
    std::vector<std::string> failed;
    BuildOptions options;
    options.encrypt = encrypt;
    const std::int16_t status =
        writer.BuildArchive(list, work / "archive", failed, fuzz::Password, &progress, options);
    fs::current_path(caller);
    if (status != 0) {
        std::fprintf(stderr, "%s: the writer failed\n", seed.name.c_str());
        return std::string();
    }
    return ReadFile(work / "archive");
}

// The archive with its index area holding lines and records instead.
std::string WithIndex(const std::string& archive, const std::string& lines,
                      const std::vector<format::Record>& records)
{
    std::string area = format::IndexBytes(lines, records);
    area.resize(format::IndexAreaSize, '\0');
    return archive.substr(0, archive.size() - format::IndexAreaSize) + area;
}

// The one entry line of an archive of one file, its name replaced by name.
std::string LineRenamed(const std::string& archive, const std::string& name)
{
    const auto* area = reinterpret_cast<const unsigned char*>(archive.data()) + archive.size() -
                       format::IndexAreaSize;
    const std::vector<format::IndexLine> lines =
        format::ReadIndexLines(area, format::IndexAreaSize, format::NameForm::WholePath);
    if (lines.size() != 1)
        return std::string();
    return name + format::PathEnd + lines[0].sizeField.value_or("") + format::LineEnd;
}

// A path of 4,021 bytes: folders of 50 bytes, then the file's name.
std::string LongPath()
{
    constexpr std::size_t Length = 4021;
    std::string path;
    while (path.size() + 51 + 20 < Length)
        path += std::string(50, 'd') + "/";
    path.resize(Length, 'f');
    return path;
}

// Archives a reader must take as they are, beyond what the writer makes: a link at the
// top of an archive without folders, and a file under a path longer than the system takes
// whole once a folder is put before it.
bool WriteHandMadeSeeds(const fs::path& out)
{
    const std::string one = Make(Seeds()[0]);
    const std::string line = LineRenamed(one, "notes.txt");
    const std::string longLine = LineRenamed(one, LongPath());
    if (line.empty() || longLine.empty())
        return false;
    return WriteSeed("top-level-link",
                     WithIndex(one, line,
                               {format::RelativePathsRecord(),
                                format::Encode(format::SymbolicLinkRecord{"latest", "notes.txt"})}),
                     out) &&
           WriteSeed("long-path", WithIndex(one, longLine, {format::RelativePathsRecord()}), out);
}

// The sources of the tampered archives' table (tests/terminal/tampered_archives.py), small
// enough for a seed: a 6-byte file, a file of three pieces that compress to little, lines
// of text and an empty folder, stored by naming their folder.
const Seed TableSeed{"src",
                     {{"src/six.txt", "hello\n"},
                      {"src/big.bin", std::string(2 * format::PieceSize + 1000, 'b')},
                      {"src/notes.txt", [] {
                           std::string lines;
                           for (int i = 1; i <= 2000; ++i)
                               lines += std::to_string(i) + "\n";
                           return lines;
                       }()}}};

// Writes the table's plain and sealed archives over the small program.
bool WriteTableArchives(const std::string& plainPath, const std::string& sealedPath)
{
    const std::string plain = Make(TableSeed, false, {"src/folder"}, {"src"});
    const std::string sealed = Make(TableSeed, true, {"src/folder"}, {"src"});
    if (plain.empty() || sealed.empty())
        return false;
    WriteFile(plainPath, plain);
    WriteFile(sealedPath, sealed);
    return true;
}

// Every archive in rows, made from the table's archives, as a seed of both kinds: the
// extractor's input, and its index area without the filler. An archive whose input does
// not give it back (its blocks hold the index marker) is left out and named.
bool WriteRowSeeds(const fs::path& rows, const fs::path& out, const fs::path& indexOut)
{
    fs::create_directories(out);
    fs::create_directories(indexOut);
    bool written = false;
    for (const fs::directory_entry& row : fs::directory_iterator(rows)) {
        const std::string archive = ReadFile(row.path().string());
        const std::string name = "table-" + row.path().stem().string();
        if (archive.size() < format::IndexAreaSize + fuzz::Program().size() ||
            !WriteSeed(name, archive, out))
            continue;
        const std::string area = archive.substr(archive.size() - format::IndexAreaSize);
        WriteFile((indexOut / name).string(), area.substr(0, area.find_last_not_of('\0') + 1));
        written = true;
    }
    return written;
}

// Index areas as the index reader's target takes them: without the zero filler.
void WriteIndexSeeds(const fs::path& out)
{
    const std::string lines = "tree/a.txt\t5|13\ntree/sub/b.bin\t100|42\n";
    format::Record optional{200, false, "a record of a later version"};
    format::Record critical{201, true, std::string()};
    const std::vector<std::pair<std::string, std::string>> seeds{
        {"tree-records", format::IndexBytes(lines, TreeRecords())},
        {"points-at-block", format::IndexBytes(std::string(), {format::Encode(format::IndexBlockRecord{
                                                                  4096, 1 << 20})})},
        {"unknown-optional-record", format::IndexBytes(lines, {format::RelativePathsRecord(), optional})},
        {"unknown-critical-record", format::IndexBytes(lines, {critical})},
        {"piece-table",
         format::IndexBytes(lines, {format::RelativePathsRecord(),
                                    format::Encode(format::PieceTableRecord{1, {30, 8, 4}})})},
        // Damage in an area; in an opened sealed index, the second entry's block numbered 4.
        {"block-numbers",
         format::IndexBytes(lines, {format::RelativePathsRecord(), format::EncodeBlockNumbers({{1, 4}})})},
    };
    for (const auto& [name, bytes] : seeds)
        WriteFile((out / name).string(), bytes);
}

}  // namespace

int main(int argc, char** argv)
{
    const std::string mode = argc > 1 ? argv[1] : std::string();
    if (argc == 4 && mode == "--table-archives")
        return WriteTableArchives(argv[2], argv[3]) ? 0 : 1;
    if (argc == 5 && mode == "--row-seeds")
        return WriteRowSeeds(argv[2], argv[3], argv[4]) ? 0 : 1;
    if (argc != 3) {
        std::fprintf(stderr,
                     "usage: %s <extractor seeds folder> <index reader seeds folder>\n"
                     "       %s --table-archives <plain archive> <sealed archive>\n"
                     "       %s --row-seeds <rows folder> <extractor seeds folder> <index reader "
                     "seeds folder>\n",
                     argv[0], argv[0], argv[0]);
        return 2;
    }
    const fs::path out = argv[1];
    fs::create_directories(out);
    bool made = true;
    for (const Seed& seed : Seeds()) {
        const std::string archive = Make(seed);
        made = !archive.empty() && WriteSeed(seed.name, archive, out) && made;
    }
    // Sealed archives: blocks in chunks, the index in the area's record.
    for (const Seed& seed : {Seeds()[0], Seeds()[1]}) {
        const std::string archive = Make(seed, true);
        made = !archive.empty() && WriteSeed("sealed-" + seed.name, archive, out) && made;
    }
    const std::string tree = Make(TreeSeed);
    made = !tree.empty() && WriteSeed("tree-in-area", TreeArchive(tree, false), out) &&
           WriteSeed("tree-in-block", TreeArchive(tree, true), out) && made;
    made = WriteHandMadeSeeds(out) && made;
    const fs::path indexOut = argv[2];
    fs::create_directories(indexOut);
    WriteIndexSeeds(indexOut);
    return made ? 0 : 1;
}
