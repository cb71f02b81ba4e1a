// SPDX-License-Identifier: MIT
#include "engine/extract/program_part_end.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "engine/platform/input_file.h"

namespace {

// Tables larger than this are no program's: a front that claims one is not believed.
constexpr std::uint64_t MostTableBytes = std::uint64_t{16} << 20;

// Bytes read by position in a header, little- or big-endian.
class Fields {
public:
    // Keeps a reference to the bytes, so the vector must outlive this object and not be refilled
    // while it is in use.
    Fields(const std::vector<unsigned char>& bytes, bool bigEndian)
        : bytes(bytes), bigEndian(bigEndian)
    {
    }
    bool Has(std::uint64_t offset, std::uint64_t width) const
    {
        // Subtracting from the size, rather than adding offset and width, cannot wrap for a huge
        // offset.
        return offset <= bytes.size() && width <= bytes.size() - offset;
    }
    // 0 outside the bytes; callers check Has first where it matters.
    std::uint64_t At(std::uint64_t offset, unsigned width) const
    {
        if (!Has(offset, width))
            return 0;
        std::uint64_t value = 0;
        for (unsigned i = 0; i < width; ++i) {
            // Takes the most significant byte first in either order: the little-endian bytes 34 12
            // are read from position 1, then 0, giving 0x1234.
            const unsigned at = bigEndian ? i : width - 1 - i;
            value = value << 8 | bytes[static_cast<std::size_t>(offset) + at];
        }
        return value;
    }

private:
    const std::vector<unsigned char>& bytes;
    bool bigEndian;
};

bool Read(const InputFile& image, std::uint64_t offset, std::uint64_t length,
          std::vector<unsigned char>& out)
{
    // The offset is checked before it is subtracted from the size, so the difference cannot wrap
    // below zero. Refusing long lengths first also bounds what a damaged header can make this
    // allocate.
    if (length > MostTableBytes || offset > static_cast<std::uint64_t>(image.Size()) ||
        length > static_cast<std::uint64_t>(image.Size()) - offset)
        return false;
    out.assign(static_cast<std::size_t>(length), 0);
    return length == 0 || image.ReadAt(static_cast<std::int64_t>(offset), out.data(), out.size());
}

// Turns a computed end into the result: none when it is zero or past the image, since a program
// cannot end beyond the file that holds it.
std::optional<std::int64_t> Within(const InputFile& image, std::uint64_t end)
{
    if (end == 0 || end > static_cast<std::uint64_t>(image.Size()))
        return std::nullopt;
    return static_cast<std::int64_t>(end);
}

// Finds the furthest byte that the ELF header, its section and program header tables, or the
// contents they describe reach in the file. The tables may stand in any order, so each one raises
// a running maximum. The caller has read 64 bytes into head, which covers the header of both the
// 32-bit and the 64-bit form.
std::optional<std::int64_t> ElfEnd(const InputFile& image, const std::vector<unsigned char>& head)
{
    const bool wide = head[4] == 2;
    if ((head[4] != 1 && !wide) || (head[5] != 1 && head[5] != 2))
        return std::nullopt;
    const Fields header(head, head[5] == 2);
    const unsigned word = wide ? 8 : 4;
    const std::uint64_t phoff = header.At(wide ? 32 : 28, word);
    const std::uint64_t shoff = header.At(wide ? 40 : 32, word);
    // The 2-byte size fields follow one another from here; the header's own size stands just
    // before them, at 52 in the 64-bit form and 40 in the 32-bit one.
    const unsigned sizesAt = wide ? 54 : 42;
    const std::uint64_t phentsize = header.At(sizesAt, 2);
    std::uint64_t phnum = header.At(sizesAt + 2, 2);
    const std::uint64_t shentsize = header.At(sizesAt + 4, 2);
    std::uint64_t shnum = header.At(sizesAt + 6, 2);
    const std::uint64_t headerSize = header.At(sizesAt - 2, 2);
    if (!header.Has(sizesAt + 8, 2) || headerSize > head.size())
        return std::nullopt;
    std::uint64_t end = headerSize;

    std::vector<unsigned char> table;
    if (shoff != 0) {
        if (shentsize < (wide ? 64u : 40u))
            return std::nullopt;
        // Numbering past 0xff00 keeps the count in the first section's size.
        if (shnum == 0) {
            if (!Read(image, shoff, shentsize, table))
                return std::nullopt;
            shnum = Fields(table, head[5] == 2).At(wide ? 32 : 20, word);
        }
        // Dividing the cap bounds the count before it is multiplied: with 64-byte entries at most
        // 262144 pass, so shnum * shentsize cannot overflow. The size check above rules out a
        // division by zero.
        if (shnum > MostTableBytes / shentsize || !Read(image, shoff, shnum * shentsize, table))
            return std::nullopt;
        end = std::max(end, shoff + shnum * shentsize);
        const Fields sections(table, head[5] == 2);
        constexpr std::uint64_t NoBits = 8;
        for (std::uint64_t i = 0; i < shnum; ++i) {
            const std::uint64_t at = i * shentsize;
            // Such a section takes no bytes in the file, so its size would push the end too far.
            if (sections.At(at + 4, 4) == NoBits)
                continue;
            const std::uint64_t offset = sections.At(at + (wide ? 24 : 16), word);
            const std::uint64_t size = sections.At(at + (wide ? 32 : 20), word);
            // Both values are capped at 16 GiB so that their sum cannot wrap round to a small end
            // that would look valid.
            if (offset > MostTableBytes * 1024 || size > MostTableBytes * 1024)
                return std::nullopt;
            end = std::max(end, offset + size);
        }
    }
    if (phoff != 0) {
        // The entry size is tested first, which keeps a zero from reaching the division.
        if (phentsize < (wide ? 56u : 32u) || phnum > MostTableBytes / phentsize ||
            !Read(image, phoff, phnum * phentsize, table))
            return std::nullopt;
        end = std::max(end, phoff + phnum * phentsize);
        // The table now holds the program headers in place of the section headers, so it needs its
        // own view.
        const Fields segments(table, head[5] == 2);
        for (std::uint64_t i = 0; i < phnum; ++i) {
            const std::uint64_t at = i * phentsize;
            const std::uint64_t offset = segments.At(at + (wide ? 8 : 4), word);
            const std::uint64_t size = segments.At(at + (wide ? 32 : 16), word);
            if (offset > MostTableBytes * 1024 || size > MostTableBytes * 1024)
                return std::nullopt;
            end = std::max(end, offset + size);
        }
    }
    return Within(image, end);
}

// Finds the furthest byte reached by the headers, the certificate table, the sections' raw data
// and the COFF symbol and string tables. Offsets and sizes are 4-byte fields added in 64 bits, so
// the sums cannot wrap.
std::optional<std::int64_t> PeEnd(const InputFile& image, const std::vector<unsigned char>& head)
{
    const Fields dos(head, false);
    const std::uint64_t peAt = dos.At(0x3c, 4);
    std::vector<unsigned char> pe;
    // The signature, the COFF header and the largest optional header's directories.
    if (!Read(image, peAt, 4 + 20 + 240, pe) || std::memcmp(pe.data(), "PE\0\0", 4) != 0)
        return std::nullopt;
    const Fields coff(pe, false);
    const std::uint64_t sectionCount = coff.At(4 + 2, 2);
    const std::uint64_t symbols = coff.At(4 + 8, 4);
    const std::uint64_t symbolCount = coff.At(4 + 12, 4);
    const std::uint64_t optionalSize = coff.At(4 + 16, 2);
    const std::uint64_t optionalAt = 4 + 20;
    const std::uint64_t magic = coff.At(optionalAt, 2);
    if (magic != 0x10b && magic != 0x20b)
        return std::nullopt;
    const bool wide = magic == 0x20b;
    std::uint64_t end = coff.At(optionalAt + 60, 4);  // SizeOfHeaders
    const std::uint64_t directoryCount = coff.At(optionalAt + (wide ? 108 : 92), 4);
    constexpr std::uint64_t CertificateDirectory = 4;
    if (directoryCount > CertificateDirectory) {
        // The directories start 16 bytes later in the wide form; each takes 8 bytes, so the
        // certificate entry is at 144 or 128 in the optional header. Unlike the other directories,
        // its address is a file offset, so it can be used here directly.
        const std::uint64_t at = optionalAt + (wide ? 112 : 96) + 8 * CertificateDirectory;
        const std::uint64_t offset = coff.At(at, 4);
        const std::uint64_t size = coff.At(at + 4, 4);
        if (offset != 0)
            end = std::max(end, offset + size);
    }
    std::vector<unsigned char> table;
    // The section table starts after the optional header's stated size, not after the 240 bytes
    // read above. A 2-byte count of 40-byte entries stays well below the table cap.
    if (!Read(image, peAt + optionalAt + optionalSize, sectionCount * 40, table))
        return std::nullopt;
    const Fields sections(table, false);
    for (std::uint64_t i = 0; i < sectionCount; ++i) {
        const std::uint64_t size = sections.At(i * 40 + 16, 4);
        const std::uint64_t offset = sections.At(i * 40 + 20, 4);
        // A section without raw data has nothing in the file, so its offset is ignored.
        if (size != 0)
            end = std::max(end, offset + size);
    }
    if (symbols != 0) {
        constexpr std::uint64_t SymbolSize = 18;
        const std::uint64_t strings = symbols + symbolCount * SymbolSize;
        std::vector<unsigned char> length;
        if (!Read(image, strings, 4, length))
            return std::nullopt;
        // The string table follows the symbols directly, and its leading 4-byte length counts
        // those 4 bytes too.
        end = std::max(end, strings + Fields(length, false).At(0, 4));
    }
    return Within(image, end);
}

}  // namespace

// Tells the kind of program by its first bytes and lets the matching reader find its end;
// BlocksAccountedFor adds the stored block sizes to this to check them against blocksEnd. An image
// shorter than 64 bytes, or one that starts otherwise, gives none.
std::optional<std::int64_t> ProgramPartEnd(const InputFile& image)
{
    std::vector<unsigned char> head;
    if (!Read(image, 0, 64, head))
        return std::nullopt;
    // The literal is split because E is a hex digit and would otherwise be taken into the \x
    // escape.
    if (std::memcmp(head.data(), "\x7f" "ELF", 4) == 0)
        return ElfEnd(image, head);
    if (head[0] == 'M' && head[1] == 'Z')
        return PeEnd(image, head);
    return std::nullopt;
}
