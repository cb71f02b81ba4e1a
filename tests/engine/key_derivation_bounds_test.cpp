// SPDX-License-Identifier: MIT
// The bounds on what a sealed archive may ask of its key derivation, held before anything
// is derived: a writer's archive whose record (its CRC made anew) asks for a costlier
// derivation than a reader gives, a weaker one than this version writes, or an all-zero
// salt is refused with its own message by extraction and by the list, and nothing is
// written; what lies within the bounds is derived (and then fails the seal, which binds the
// record's fields), and the writer's own archive still opens.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>

#include "engine/run/engine_texts.h"
#include "tests/support/extraction_fixture.h"
#include "tests/support/sealed_record.h"

namespace {

using namespace extraction;

constexpr std::uint64_t MiB = std::uint64_t{1} << 20;
const RecordedMessage TooCostly{engine_text::KeyDerivationTooCostly, MessageKind::Error};
const RecordedMessage TooWeak{engine_text::KeyDerivationTooWeak, MessageKind::Error};

struct BoundRow {
    const char* name;
    std::function<void(format::SealedIndexRecord&)> change;
    std::int16_t result;
    std::vector<RecordedMessage> messages;
    ListStatus listed;
};

void PrintTo(const BoundRow& row, std::ostream* out) { *out << row.name; }

class KeyDerivationBounds : public ExtractorTest, public ::testing::WithParamInterface<BoundRow> {
protected:
    // The writer's sealed archive of two files, its record changed as change says.
    std::string ChangedArchive(const std::function<void(format::SealedIndexRecord&)>& change)
    {
        const std::string program = scratch / "program";
        WriteFile(program, SelfImage);
        WriteFile(sources / "a.txt", TextLike(200));
        WriteFile(sources / "b.bin", RandomBytes(5000, 3));
        MessageRecorder messages;
        ProgressRecorder steps;
        ArchiveEngine writer(messages, program);
        BuildOptions options;
        options.encrypt = true;
        // Fixed, so that the rows that change one byte of it change it.
        options.saltForTests = std::string("bounds salt 16 b");
        std::vector<std::string> failed;
        EXPECT_EQ(writer.BuildArchive({sources / "a.txt", sources / "b.bin"}, archivePath, failed,
                                      Password, &steps, options),
                  0);
        std::string image = ReadFile(archivePath);
        EXPECT_TRUE(ChangeSealedRecord(image, change));
        return image;
    }

    TempDir sources;
};

TEST_P(KeyDerivationBounds, HoldBeforeAnythingIsDerived)
{
    const BoundRow& row = GetParam();
    Open(ChangedArchive(row.change));
    EXPECT_EQ(engine->List(Password).status, row.listed);
    EXPECT_TRUE(recorder.messages.empty()) << "the list says nothing itself";
    EXPECT_EQ(Extract(), row.result);
    EXPECT_EQ(recorder.messages, row.messages);
    if (row.result == ArchiveEngine::Succeeded)
        EXPECT_EQ(Extracted().size(), 2u);
    else
        EXPECT_TRUE(Extracted().empty());
    ExpectNoTemporaryFile();
}

void Passes(format::SealedIndexRecord& record, std::uint32_t passes) { record.passes = passes; }
void Memory(format::SealedIndexRecord& record, std::uint64_t bytes) { record.memoryBytes = bytes; }

INSTANTIATE_TEST_SUITE_P(
    Records, KeyDerivationBounds,
    ::testing::Values(
        BoundRow{"AsWritten", [](format::SealedIndexRecord&) {}, ArchiveEngine::Succeeded, {},
                 ListStatus::Listed},
        BoundRow{"ThirteenPassesOver64MiB", [](auto& r) { Passes(r, 13); },
                 ArchiveEngine::KeyDerivationRefused, {TooCostly},
                 ListStatus::KeyDerivationTooCostly},
        BoundRow{"AGibibyteOfMemory", [](auto& r) { Memory(r, 1024 * MiB); },
                 ArchiveEngine::KeyDerivationRefused, {TooCostly},
                 ListStatus::KeyDerivationTooCostly},
        BoundRow{"JustAbove256MiB", [](auto& r) { Passes(r, 2), Memory(r, 256 * MiB + 1024); },
                 ArchiveEngine::KeyDerivationRefused, {TooCostly},
                 ListStatus::KeyDerivationTooCostly},
        BoundRow{"TenPassesOverAGibibyte", [](auto& r) { Passes(r, 10), Memory(r, 1024 * MiB); },
                 ArchiveEngine::KeyDerivationRefused, {TooCostly},
                 ListStatus::KeyDerivationTooCostly},
        BoundRow{"OnePass", [](auto& r) { Passes(r, 1); }, ArchiveEngine::KeyDerivationRefused,
                 {TooWeak}, ListStatus::KeyDerivationTooWeak},
        BoundRow{"OnePassOf8KiB", [](auto& r) { Passes(r, 1), Memory(r, 8192); },
                 ArchiveEngine::KeyDerivationRefused, {TooWeak}, ListStatus::KeyDerivationTooWeak},
        BoundRow{"JustBelow19MiB", [](auto& r) { Memory(r, 19 * MiB - 1024); },
                 ArchiveEngine::KeyDerivationRefused, {TooWeak}, ListStatus::KeyDerivationTooWeak},
        BoundRow{"AllZeroSalt",
                 [](auto& r) { std::memset(r.salt, 0, sizeof r.salt); },
                 ArchiveEngine::KeyDerivationRefused, {TooWeak}, ListStatus::KeyDerivationTooWeak},
        // Within the bounds the key is derived; the seal, which binds the record's
        // fields, then does not open.
        BoundRow{"TheFloor", [](auto& r) { Passes(r, 2), Memory(r, 19 * MiB); },
                 ArchiveEngine::WrongPassword, {WrongPassword}, ListStatus::WrongPassword},
        BoundRow{"OneZeroByteOfTheSalt", [](auto& r) { r.salt[0] = 0; },
                 ArchiveEngine::WrongPassword, {WrongPassword}, ListStatus::WrongPassword},
        BoundRow{"ThreePassesOver256MiB", [](auto& r) { Passes(r, 3), Memory(r, 256 * MiB); },
                 ArchiveEngine::WrongPassword, {WrongPassword}, ListStatus::WrongPassword}),
    [](const ::testing::TestParamInfo<BoundRow>& info) { return info.param.name; });

}  // namespace
