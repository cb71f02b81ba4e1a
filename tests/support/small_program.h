// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <string>

// A small program part for archives under test: a well-formed 64-bit little-endian ELF
// image (its header, a .text and a .shstrtab section, and the section table last;
// SmallProgramOverhead bytes more than its text), so that the reader computes its end
// exactly, as it does for the real program's.
// text: the bytes of its .text section (by default a few instructions that exit). Tests
// that need the program itself (to run it) use the built program instead.
constexpr std::size_t SmallProgramOverhead = 64 + 17 + 3 * 64;

inline std::string SmallProgram(
    const std::string& text = std::string("\x31\xff\xb8\x3c\x00\x00\x00\x0f\x05\xf4\xf4\xf4"
                                          "\xf4\xf4\xf4\xf4",
                                          16))
{
    constexpr std::size_t HeaderSize = 64;
    constexpr std::size_t SectionEntrySize = 64;
    const std::string names("\0.text\0.shstrtab\0", 17);
    const std::size_t textAt = HeaderSize;
    const std::size_t namesAt = textAt + text.size();
    const std::size_t tableAt = namesAt + names.size();

    std::string image(tableAt + 3 * SectionEntrySize, '\0');
    const auto put = [&image](std::size_t at, std::uint64_t value, int width) {
        for (int i = 0; i < width; ++i)
            image[at + i] = static_cast<char>(value >> (8 * i) & 0xff);
    };
    image.replace(0, 7, "\x7f" "ELF\x02\x01\x01", 7);
    put(16, 2, 2);                 // e_type: an executable
    put(18, 62, 2);                // e_machine: x86-64
    put(20, 1, 4);                 // e_version
    put(40, tableAt, 8);           // e_shoff
    put(52, HeaderSize, 2);        // e_ehsize
    put(58, SectionEntrySize, 2);  // e_shentsize
    put(60, 3, 2);                 // e_shnum: the null section, .text, .shstrtab
    put(62, 2, 2);                 // e_shstrndx
    image.replace(textAt, text.size(), text);
    image.replace(namesAt, names.size(), names);

    const auto section = [&put, tableAt](int number, std::uint32_t name, std::uint32_t type,
                                         std::uint64_t flags, std::uint64_t offset,
                                         std::uint64_t size) {
        const std::size_t at = tableAt + number * SectionEntrySize;
        put(at, name, 4);
        put(at + 4, type, 4);
        put(at + 8, flags, 8);
        put(at + 24, offset, 8);
        put(at + 32, size, 8);
        put(at + 48, 1, 8);  // sh_addralign
    };
    constexpr std::uint32_t ProgramBits = 1, StringTable = 3;
    constexpr std::uint64_t Allocated = 2, Executable = 4;
    section(1, 1, ProgramBits, Allocated | Executable, textAt, text.size());
    section(2, 7, StringTable, 0, namesAt, names.size());
    return image;
}

// The small program spread out to end at end, for a program part larger than a test holds
// in memory (a sparse file): head goes at 0 and table (its section table) just before end;
// the bytes between are the program's too.
struct SpreadProgram {
    std::string head;
    std::string table;
};

inline SpreadProgram SmallProgramEndingAt(std::uint64_t end)
{
    constexpr std::size_t TableSize = 3 * 64;
    const std::string image = SmallProgram();
    SpreadProgram spread{image.substr(0, image.size() - TableSize),
                         image.substr(image.size() - TableSize)};
    const std::uint64_t tableAt = end - TableSize;
    for (int i = 0; i < 8; ++i)  // e_shoff
        spread.head[40 + i] = static_cast<char>(tableAt >> (8 * i) & 0xff);
    return spread;
}
