// SPDX-License-Identifier: MIT
// Where the program in front of an archive ends, read from its own headers: hand-made ELF
// and PE fronts of each kind, the test program itself (ELF on Linux, PE under Wine), and
// fronts whose end cannot be told, which give none.
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/extract/program_part_end.h"
#include "engine/platform/input_file.h"
#include "engine/platform/module_path.h"
#include "tests/support/small_program.h"
#include "tests/support/temp_dir.h"

namespace {

void Put(std::string& bytes, std::size_t at, std::uint64_t value, int width, bool big = false)
{
    if (bytes.size() < at + width)
        bytes.resize(at + width, '\0');
    for (int i = 0; i < width; ++i)
        bytes[at + (big ? width - 1 - i : i)] = static_cast<char>((value >> (8 * i)) & 0xff);
}

// An ELF file: its header, one segment, two sections (one of them NOBITS, reaching past
// the end, which does not count) and the section table at tableAt.
std::string Elf(bool wide, bool big, std::size_t tableAt)
{
    std::string elf = std::string("\x7f" "ELF", 4);
    elf += static_cast<char>(wide ? 2 : 1);
    elf += static_cast<char>(big ? 2 : 1);
    elf += '\1';
    const std::size_t header = wide ? 64 : 52;
    const std::size_t phentsize = wide ? 56 : 32;
    const std::size_t shentsize = wide ? 64 : 40;
    const int word = wide ? 8 : 4;
    Put(elf, wide ? 32 : 28, header, word, big);     // e_phoff
    Put(elf, wide ? 40 : 32, tableAt, word, big);    // e_shoff
    Put(elf, wide ? 52 : 40, header, 2, big);        // e_ehsize
    Put(elf, wide ? 54 : 42, phentsize, 2, big);
    Put(elf, wide ? 56 : 44, 1, 2, big);
    Put(elf, wide ? 58 : 46, shentsize, 2, big);
    Put(elf, wide ? 60 : 48, 3, 2, big);
    // The segment: 200 bytes from 0.
    Put(elf, header + (wide ? 8 : 4), 0, word, big);
    Put(elf, header + (wide ? 32 : 16), 200, word, big);
    elf.resize(tableAt, 'p');
    // Section 0 is empty; section 1 holds 300 bytes at 100; section 2 is NOBITS.
    for (int section = 0; section < 3; ++section) {
        const std::size_t at = tableAt + section * shentsize;
        Put(elf, at + shentsize - 1, 0, 1, big);
        if (section == 1) {
            Put(elf, at + 4, 1, 4, big);
            Put(elf, at + (wide ? 24 : 16), 100, word, big);
            Put(elf, at + (wide ? 32 : 20), 300, word, big);
        }
        if (section == 2) {
            Put(elf, at + 4, 8, 4, big);
            Put(elf, at + (wide ? 24 : 16), 100, word, big);
            Put(elf, at + (wide ? 32 : 20), 1 << 20, word, big);
        }
    }
    return elf;
}

// A PE file: headers of 0x200 bytes, two sections, and where asked a COFF symbol table
// (with its string table) and a certificate table.
std::string Pe(bool wide, bool symbols, bool certificate)
{
    std::string pe = "MZ";
    const std::size_t peAt = 0x80;
    Put(pe, 0x3c, peAt, 4);
    pe.resize(peAt, '\0');
    pe += std::string("PE\0\0", 4);
    const std::size_t coff = peAt + 4;
    const std::size_t optionalSize = wide ? 240 : 224;
    Put(pe, coff + 2, 2, 2);                   // sections
    Put(pe, coff + 16, optionalSize, 2);
    const std::size_t optional = coff + 20;
    Put(pe, optional, wide ? 0x20b : 0x10b, 2);
    Put(pe, optional + 60, 0x200, 4);          // SizeOfHeaders
    Put(pe, optional + (wide ? 108 : 92), 16, 4);
    const std::size_t sections = optional + optionalSize;
    Put(pe, sections + 16, 0x400, 4);          // .text: 0x400 bytes at 0x200
    Put(pe, sections + 20, 0x200, 4);
    Put(pe, sections + 40 + 16, 0x200, 4);     // .data: 0x200 bytes at 0x600
    Put(pe, sections + 40 + 20, 0x600, 4);
    pe.resize(0x800, 's');
    if (symbols) {
        Put(pe, coff + 8, 0x800, 4);
        Put(pe, coff + 12, 3, 4);              // 3 symbols of 18 bytes
        pe.resize(0x800 + 54, 'y');
        Put(pe, 0x800 + 54, 20, 4);            // the string table's length, itself included
        pe.resize(0x800 + 54 + 20, 't');
    }
    if (certificate) {
        const std::size_t at = pe.size();
        Put(pe, optional + (wide ? 112 : 96) + 8 * 4, at, 4);
        Put(pe, optional + (wide ? 112 : 96) + 8 * 4 + 4, 0x50, 4);
        pe.resize(at + 0x50, 'c');
    }
    return pe;
}

struct FrontRow {
    const char* name;
    std::string front;
    std::optional<std::int64_t> end;  // nothing: no end can be told
};

std::ostream& operator<<(std::ostream& out, const FrontRow& row)
{
    return out << row.name;
}

class ProgramPartEndTest : public ::testing::TestWithParam<FrontRow> {};

// The archive's bytes after the program do not move its end.
TEST_P(ProgramPartEndTest, ReadsTheEndFromTheHeaders)
{
    TempDir dir;
    WriteFile(dir / "archive", GetParam().front + std::string(5000, 'a'));
    InputFile image;
    ASSERT_EQ(image.Open(dir / "archive"), InputFile::OpenResult::Opened);
    EXPECT_EQ(ProgramPartEnd(image), GetParam().end);
}

const std::string PeWithEverything = Pe(true, true, true);

INSTANTIATE_TEST_SUITE_P(
    Fronts, ProgramPartEndTest,
    ::testing::Values(
        FrontRow{"Elf64LittleEndian", Elf(true, false, 0x400), 0x400 + 3 * 64},
        FrontRow{"Elf64BigEndian", Elf(true, true, 0x400), 0x400 + 3 * 64},
        FrontRow{"Elf32LittleEndian", Elf(false, false, 0x400), 0x400 + 3 * 40},
        FrontRow{"Elf32BigEndian", Elf(false, true, 0x400), 0x400 + 3 * 40},
        // The table before the last section's bytes: the section ends the program.
        FrontRow{"ElfTableBeforeTheLastSection", Elf(true, false, 0x80).substr(0, 0x80 + 3 * 64) +
                                                     std::string(400 - 0x80 - 3 * 64, 'q'),
                 400},
        FrontRow{"Pe32", Pe(false, false, false), 0x800},
        FrontRow{"Pe32Plus", Pe(true, false, false), 0x800},
        FrontRow{"PeWithSymbols", Pe(true, true, false), 0x800 + 54 + 20},
        FrontRow{"PeWithSymbolsAndCertificate", PeWithEverything,
                 static_cast<std::int64_t>(PeWithEverything.size())},
        // The program the tests put in front of their archives.
        FrontRow{"SmallProgram", SmallProgram(),
                 static_cast<std::int64_t>(SmallProgram().size())},
        FrontRow{"SmallProgramOfAGivenText", SmallProgram(std::string(3000, 't')),
                 static_cast<std::int64_t>(3000 + SmallProgramOverhead)},
        FrontRow{"ElfStandIn", std::string("\x7f" "ELF stand-in program\0\1\2\3", 25), std::nullopt},
        FrontRow{"MzWithoutPe", "MZ" + std::string(200, 'z'), std::nullopt},
        FrontRow{"NeitherElfNorPe", std::string(300, 'x'), std::nullopt},
        FrontRow{"ElfSectionTableCutOff", Elf(true, false, 0x400).substr(0, 0x400 + 10),
                 std::nullopt}),
    [](const ::testing::TestParamInfo<FrontRow>& info) { return std::string(info.param.name); });

// The program this test runs as is a real one: its end is its size.
TEST(ProgramPartEnd, OfThisProgramIsItsSize)
{
    InputFile self;
    ASSERT_EQ(self.Open(RunningExecutablePath()), InputFile::OpenResult::Opened);
    EXPECT_EQ(ProgramPartEnd(self), self.Size());
}

}  // namespace
