// The extractor: splits the index text of the self image into entries, tests the
// password against the verifier and inflates every entry into a folder, from the last
// entry to the first, locating each block backwards from the verifier words.
//
// The image may be damaged or hostile. Every block is checked against the image before
// it is read, every size is parsed without overflow, no buffer is allocated beyond what
// its block could inflate to, and no name leaves the folder. An entry that fails is
// named in one message and the run goes on.

#include <zlib.h>

#include <cstring>
#include <memory>
#include <new>
#include <optional>
#include <string_view>

#include "engine/archive_engine.h"
#include "engine/checked_decimal.h"
#include "engine/format/archive_format.h"
#include "engine/output_file.h"

namespace {

#ifdef _WIN32
constexpr char FolderSeparator = '\\';
#else
constexpr char FolderSeparator = '/';
#endif

constexpr char CannotExtract[] = " -- cannot be extracted. Continuing with other files.";

// Deflate's densest code turns 2 bits (a 1-bit length code and a 1-bit distance code)
// into 258 bytes, 1032 bytes per input byte; the zlib header and trailer, and the slack,
// more than cover the block headers and the first literal. No block of c bytes can
// inflate to more than MaxInflateRatio * c + InflateSlack bytes.
constexpr std::int64_t MaxInflateRatio = 1032;
constexpr std::int64_t InflateSlack = 64;

// The two sizes of an entry line, each present only when it is a usable size
// (1 to 2^31 - 1; atol's 0 for a field without digits is not one).
struct EntrySizes {
    std::optional<std::int64_t> uncompressed;
    std::optional<std::int64_t> compressed;
};

std::optional<std::int64_t> StoredSize(std::string_view text)
{
    const std::optional<std::int32_t> value = CheckedAtol(text);
    if (!value || *value < 1)
        return std::nullopt;
    return *value;
}

// The size field is "u|c": u from its start, c from the character after its first '|'.
// A field without '|' has no compressed size.
EntrySizes ReadSizeField(std::string_view field)
{
    EntrySizes sizes;
    sizes.uncompressed = StoredSize(field);
    const std::size_t separator = field.find(format::SizeSeparator);
    if (separator != std::string_view::npos)
        sizes.compressed = StoredSize(field.substr(separator + 1));
    return sizes;
}

// Names that would not make a file inside the folder. A stored name never holds '/'.
bool IsRefusedName(const std::string& name)
{
    if (name.empty() || name == "." || name == "..")
        return true;
#ifdef _WIN32
    if (name.find_first_of("\\:") != std::string::npos)
        return true;
#endif
    return false;
}

// Inflates the block of compressed bytes at blockStart (an offset into the image) and
// writes it to outputPath. False when the entry cannot be extracted for any reason;
// nothing outside the image is read and no buffer larger than the block could fill
// is allocated.
bool ExtractEntry(const unsigned char* image, std::int64_t imageSize, std::int64_t blockStart,
                  std::int64_t compressed, std::int64_t uncompressed,
                  const std::string& outputPath)
{
    if (blockStart < 0 || blockStart + compressed > imageSize)
        return false;
    if (uncompressed > MaxInflateRatio * compressed + InflateSlack)
        return false;

    std::unique_ptr<unsigned char[]> buffer(
        new (std::nothrow) unsigned char[static_cast<std::size_t>(uncompressed)]);
    if (!buffer)
        return false;
    uLongf length = static_cast<uLongf>(uncompressed);
    if (uncompress(buffer.get(), &length, image + blockStart, static_cast<uLong>(compressed)) !=
        Z_OK)
        return false;

    OutputFile output;
    const bool opened = output.Open(outputPath);
    const bool written = opened && output.Write(buffer.get(), length);
    return output.Close() && written;
}

}  // namespace

void ArchiveEngine::ParseIndex(std::vector<std::string>& entryNames,
                               std::vector<std::string>& sizeFields)
{
    if (!indexStart)
        return;
    // The index text ends at the first zero byte, or with the image.
    const char* text = reinterpret_cast<const char*>(indexStart);
    const std::size_t areaLength = static_cast<std::size_t>(image.get() + imageSize - indexStart);
    const void* zero = std::memchr(text, 0, areaLength);
    const std::size_t textLength =
        zero ? static_cast<std::size_t>(static_cast<const char*>(zero) - text) : areaLength;
    if (textLength <= format::IndexHeaderLength)
        return;
    std::string_view rest(text + format::IndexHeaderLength,
                          textLength - format::IndexHeaderLength);

    // Whatever the text, every step takes at least the tab off the rest, and a rest
    // without a tab holds no further entry: the parse always ends.
    while (rest.size() > format::EndMarkerLength) {
        const std::size_t tab = rest.find(format::PathEnd);
        if (tab == std::string_view::npos)
            break;
        entryNames.push_back(format::StoredName(std::string(rest.substr(0, tab))));
        rest.remove_prefix(tab + 1);
        // A size field without its line feed runs to the end of the text.
        const std::size_t lineEnd = rest.find(format::LineEnd);
        sizeFields.emplace_back(rest.substr(0, lineEnd));
        rest.remove_prefix(lineEnd == std::string_view::npos ? rest.size() : lineEnd + 1);
    }
}

std::int16_t ArchiveEngine::LocateVerifier(std::vector<const unsigned char*>& locations)
{
    // Without a probed index area, or without room for the two words before it, there
    // is no verifier to point at.
    if (indexStart && static_cast<std::size_t>(indexStart - image.get()) >= format::VerifierSize) {
        locations.push_back(indexStart - format::RightWordDistance);
        locations.push_back(indexStart - format::LeftWordDistance);
    }
    return 0;
}

std::int16_t ArchiveEngine::ExtractArchive(const std::string& folder, const std::string& password,
                                           ProgressWindow* window)
{
    progressWindow = window;
    if (!window)
        return -1;

    std::vector<std::string> entryNames;
    std::vector<std::string> sizeFields;
    ParseIndex(entryNames, sizeFields);
    if (entryNames.empty()) {
        ShowMessage("No files found in archive.", MessageKind::Information);
        return 0;
    }

    // A verifier that cannot be located cannot confirm any password.
    std::vector<const unsigned char*> locations;
    LocateVerifier(locations);
    const std::int16_t passwordStatus =
        locations.size() == 2 ? CheckPassword(password, locations) : std::int16_t{-1};
    if (passwordStatus != 0) {
        ShowMessage("Incorrect password supplied.", MessageKind::Error);
        return passwordStatus;
    }

    progressWindow->SetProgressMaximum(static_cast<int>(entryNames.size()));
    // Offsets and the running distance in 64 bits: no sum of stored sizes can wrap.
    const std::int64_t indexOffset = indexStart - image.get();
    std::int64_t distance = format::VerifierSize;
    for (std::size_t i = entryNames.size(); i-- > 0;) {
        const std::string& name = entryNames[i];
        const std::string outputPath = folder + FolderSeparator + name;
        const EntrySizes sizes = ReadSizeField(sizeFields[i]);
        // The distance grows by every usable compressed size, extracted or not. An entry
        // without one has no block that could be located: it takes no room, and the
        // blocks before it are looked for as if it had none (a wrong guess fails their
        // zlib checks and is reported for each).
        if (sizes.compressed)
            distance += *sizes.compressed;

        const bool extracted = !IsRefusedName(name) && sizes.uncompressed && sizes.compressed &&
                               ExtractEntry(image.get(), imageSize, indexOffset - distance,
                                            *sizes.compressed, *sizes.uncompressed, outputPath);
        if (extracted)
            progressWindow->StepProgress();
        else
            ShowMessage(name + CannotExtract, MessageKind::Error);
    }
    return 0;
}
