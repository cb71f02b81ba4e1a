// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#ifdef _WIN32
#include <cstdlib>
#else
#include <sys/stat.h>
#include <unistd.h>
#endif

#include <cstdint>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "engine/archive_engine.h"
#include "engine/format/archive_format.h"
#include "tests/support/archive_image.h"
#include "tests/support/message_recorder.h"
#include "tests/support/small_program.h"
#include "tests/support/temp_dir.h"

namespace {

// Runs an ArchiveEngine against real files in temporary folders and compares return codes, outputs
// and recorded messages. The first tests hand other files to ReadWholeFile, which yields 0, -1 or
// -2. The table-driven ones give the engine a self image, which it loads on construction, so the
// file has to be written first; ProbeIndex then answers 0 for an archive, -4 for a loaded image
// without one and -1 for a failed load. The last tests look at the state straight after
// construction and at real executables as self images.
const std::string NotOpened = " cannot be opened for reading.";
const std::string NotCreated = "Application cannot be created properly. Restart me and try again.";

// Bytes of every value in no simple pattern; the same sequence on every call.
std::string Bytes(std::size_t count)
{
    std::string bytes(count, '\0');
    // The fixed seed makes results repeatable, and a shorter result is a prefix of a longer one.
    std::uint32_t state = 12345;
    for (auto& b : bytes) {
        state = state * 1103515245u + 12345u;
        // Unsigned arithmetic wraps at 2^32, and the top byte is taken because the low bits of
        // such a generator repeat after short periods. The first state is 3554416254, which gives
        // the byte 0xD3.
        b = static_cast<char>(state >> 24);
    }
    return bytes;
}

// An engine over the running test program, for the reads of other files.
class ReadWholeFileTest : public testing::Test {
protected:
    TempDir dir;
    // Declared before the engine, since members are constructed in this order and the engine's
    // constructor takes the recorder.
    MessageRecorder recorder;
    ArchiveEngine engine{recorder};
    std::unique_ptr<unsigned char[]> buffer;
    std::uint32_t size = 0;
};

TEST_F(ReadWholeFileTest, MissingFileIsReportedAndLeavesTheOutputsAlone)
{
    const std::string path = dir / "no such file";
    // Buffer and size start with recognisable values, so the checks can tell outputs left alone
    // from outputs cleared.
    buffer.reset(new unsigned char[3]{1, 2, 3});
    const unsigned char* before = buffer.get();
    size = 1234;

    EXPECT_EQ(engine.ReadWholeFile(path, buffer, size), -2);
    EXPECT_EQ(recorder.messages, (std::vector<RecordedMessage>{{path + NotOpened, MessageKind::Error}}));
    EXPECT_EQ(buffer.get(), before);
    EXPECT_EQ(size, 1234u);
}

// Unlike a missing file, an empty one clears both outputs: the buffer becomes null and the size 0.
TEST_F(ReadWholeFileTest, EmptyFileFailsWithoutMessage)
{
    const std::string path = dir / "empty";
    WriteFile(path, "");
    buffer.reset(new unsigned char[3]{1, 2, 3});
    size = 1234;

    EXPECT_EQ(engine.ReadWholeFile(path, buffer, size), -1);
    EXPECT_EQ(buffer, nullptr);
    EXPECT_EQ(size, 0u);
    EXPECT_TRUE(recorder.messages.empty());
}

TEST_F(ReadWholeFileTest, OrdinaryFileIsReadWhole)
{
    const std::string path = dir / "ordinary";
    // The tail holds what a text-mode read would change or stop at: CR LF, a NUL and 0x1A. The
    // explicit length 4 keeps the NUL from ending the literal early. The whole comes to 300004
    // bytes.
    const std::string content = Bytes(300000) + std::string("\r\n\0\x1A", 4);
    WriteFile(path, content);

    // These three stop the test on failure, because the comparison below reads size bytes from the
    // buffer.
    ASSERT_EQ(engine.ReadWholeFile(path, buffer, size), 0);
    ASSERT_EQ(size, content.size());
    ASSERT_NE(buffer, nullptr);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(buffer.get()), size), content);
    EXPECT_TRUE(recorder.messages.empty());
}

// Only regular files are read: a FIFO without a writer would block the read for ever,
// a folder gives no file.
TEST_F(ReadWholeFileTest, SpecialFilesFailWithoutMessageAndWithoutWaiting)
{
#ifdef _WIN32
    GTEST_SKIP() << "POSIX only: FIFOs (the folder is in the Windows rows)";
#else
    const std::string fifo = dir / "fifo";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    for (const std::string& path : {fifo, dir.Path().string()}) {
        buffer.reset(new unsigned char[3]{1, 2, 3});
        EXPECT_EQ(engine.ReadWholeFile(path, buffer, size), -1) << path;
        EXPECT_EQ(buffer, nullptr) << path;
    }
    EXPECT_TRUE(recorder.messages.empty());
#endif
}

// ProbeIndex over self images of every kind, each loaded from a file (or from a path
// that does not exist). "<path>" in an expected message stands for the image's path.
struct ProbeCase {
    const char* name;
    // An empty string is different from none: it makes a file of zero bytes, which fails with one
    // message where the missing path gives two.
    std::optional<std::string> image;  // none: the path does not exist
    std::int16_t result;
    std::vector<RecordedMessage> messages;
};

// GoogleTest finds this by argument-dependent lookup and prints the name in place of the image's
// raw bytes.
void PrintTo(const ProbeCase& probe, std::ostream* out) { *out << probe.name; }

// A program, `before` bytes, then text beginning `distance` bytes before the end of the
// image.
std::string TextAt(std::size_t before, const std::string& text, std::size_t distance)
{
    // The distance must be at least the text's length, or the unsigned subtraction wraps. With the
    // 6-byte marker and a distance of area, area - 6 bytes follow it, so the marker starts exactly
    // where the index area does.
    return SmallProgram() + Bytes(before) + text + Bytes(distance - text.size());
}

std::vector<ProbeCase> ProbeCases()
{
    const std::size_t area = format::IndexAreaSize;
    // The marker rows pin down that five bytes count, at one position: "*IDX*?" still gives 0,
    // "*IDX?\n" gives -4, and so does a shift of one byte either way. An image that is only the
    // area, 6 + (area - 6) bytes, has no program before it and gives -4 too.
    return {
        {"PlainImage", Bytes(3 * area), -4, {}},
        {"Archive", AssembleArchive(SmallProgram(), Bytes(700), 1, 2,
                                    IndexText("a.txt\t12|20\n")), 0, {}},
        // The program's headers say where it ends; behind anything else is no archive.
        {"ArchiveBehindBytesThatAreNoProgram", AssembleArchive(Bytes(50000), Bytes(700), 1, 2,
                                                               IndexText("a.txt\t12|20\n")),
         -4, {}},
        {"ArchiveBehindAProgramWhoseTablesLie",
         AssembleArchive(SmallProgramEndingAt(std::uint64_t{1} << 40).head, Bytes(700), 1, 2,
                         IndexText("a.txt\t12|20\n")),
         -4, {}},
        {"MarkerWithoutItsLineFeed", TextAt(5000, "*IDX*?", area), 0, {}},
        {"MarkerOneByteEarly", TextAt(5000, "*IDX*\n", area + 1), -4, {}},
        {"MarkerOneByteLate", TextAt(5000, "*IDX*\n", area - 1), -4, {}},
        {"MarkerWithAnotherLastByte", TextAt(5000, "*IDX?\n", area), -4, {}},
        {"ImageIsTheProgramAndTheArea", TextAt(0, "*IDX*\n", area), 0, {}},
        {"ImageIsExactlyTheArea", "*IDX*\n" + Bytes(area - 6), -4, {}},
        {"ImageOneByteShorterThanTheArea", "*IDX*\n" + Bytes(area - 7), -4, {}},
        {"TinyImageBeginningWithTheMarker", std::string("*IDX*\n"), -4, {}},
        {"MissingSelfImage", std::nullopt, -1,
         {{"<path>" + NotOpened, MessageKind::Error}, {NotCreated, MessageKind::Error}}},
        {"EmptySelfImage", std::string(), -1, {{NotCreated, MessageKind::Error}}},
    };
}

class ProbeIndex : public testing::TestWithParam<ProbeCase> {};

TEST_P(ProbeIndex, TellsWhetherTheImageCarriesAnArchive)
{
    const ProbeCase& probe = GetParam();
    TempDir dir;
    const std::string path = dir / "self image";
    if (probe.image)
        WriteFile(path, *probe.image);
    MessageRecorder recorder;
    ArchiveEngine engine(recorder, path);

    EXPECT_EQ(engine.ProbeIndex(), probe.result);

    // A copy, as the parameter is const and the table was built before this test's folder had a
    // path.
    std::vector<RecordedMessage> expected = probe.messages;
    // Searching backwards from position 0 matches only at the start, and 6 is the length of
    // "<path>".
    for (auto& message : expected)
        if (message.text.rfind("<path>", 0) == 0)
            message.text = path + message.text.substr(6);
    // Comparing the whole list also catches extra messages and a wrong order.
    EXPECT_EQ(recorder.messages, expected);

    if (probe.result == 0) {
        // Stops the test on a mismatch, since the offsets below are counted from the image's end.
        ASSERT_EQ(engine.ImageSize(), static_cast<std::int64_t>(probe.image->size()));
        EXPECT_EQ(engine.IndexOffset(), engine.ImageSize() - format::IndexAreaSize);
        EXPECT_EQ(std::string(engine.IndexArea().begin(), engine.IndexArea().end()),
                  probe.image->substr(probe.image->size() - format::IndexAreaSize));
    }
    if (probe.result == -1) {
        EXPECT_TRUE(engine.LoadFailed());
        EXPECT_FALSE(engine.SelfImage().IsOpen());
        EXPECT_EQ(engine.ImageSize(), 0);
        EXPECT_EQ(engine.IndexOffset(), std::nullopt);
    } else {
        // Holds for -4 as well: an image without an archive has still loaded properly.
        EXPECT_FALSE(engine.LoadFailed());
    }
}

// The table is built when the suite is registered, and the names become part of the test names, so
// they must be unique and made of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Engine, ProbeIndex, testing::ValuesIn(ProbeCases()),
                         [](const testing::TestParamInfo<ProbeCase>& info) {
                             return std::string(info.param.name);
                         });

TEST(ArchiveEngine, StartsWithTheImageLoadedAndNothingElseSet)
{
    TempDir dir;
    const std::string path = dir / "self";
    const std::string content = Bytes(1000);
    WriteFile(path, content);
    MessageRecorder recorder;
    ArchiveEngine engine(recorder, path);

    EXPECT_EQ(engine.ModulePath(), path);
    EXPECT_FALSE(engine.LoadFailed());
    ASSERT_EQ(engine.ImageSize(), static_cast<std::int64_t>(content.size()));
    std::string read(content.size(), '\0');
    ASSERT_TRUE(engine.SelfImage().ReadAt(0, read.data(), read.size()));
    EXPECT_EQ(read, content);
    EXPECT_EQ(engine.IndexAreaSizeValue(), format::IndexAreaSize);
    EXPECT_TRUE(engine.FileList().empty());
    // The offset and the area stay unset until ProbeIndex finds an archive, whereas the area's
    // size is available from the start.
    EXPECT_EQ(engine.IndexOffset(), std::nullopt);
    EXPECT_TRUE(engine.IndexArea().empty());
    EXPECT_EQ(engine.CurrentProgressWindow(), nullptr);
    EXPECT_TRUE(recorder.messages.empty());
}

// A self image that is no regular file holds no program, and is never waited on.
TEST(ArchiveEngine, SelfImageThatIsAFifoFailsToLoadWithoutWaiting)
{
#ifdef _WIN32
    GTEST_SKIP() << "POSIX only: FIFOs";
#else
    TempDir dir;
    const std::string fifo = dir / "fifo";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    MessageRecorder recorder;
    ArchiveEngine engine(recorder, fifo);

    // The load has failed before any probe; the outcome is that of an empty image, with the one
    // message and no complaint about opening.
    EXPECT_TRUE(engine.LoadFailed());
    EXPECT_EQ(engine.ProbeIndex(), -1);
    EXPECT_EQ(recorder.messages, (std::vector<RecordedMessage>{{NotCreated, MessageKind::Error}}));
#endif
}

// Without a path the engine loads the running program: here, this test program.
TEST(ArchiveEngine, DefaultSelfImageIsTheRunningProgram)
{
#ifdef _WIN32
    // The path the C runtime was started with (a short ASCII one here).
    const std::string self = _pgmptr;
#else
    char link[4096];
    const ssize_t length = readlink("/proc/self/exe", link, sizeof link);
    // Has to come before the cast, which would turn -1 into a huge length. The length is also
    // needed because readlink writes no terminating NUL.
    ASSERT_GT(length, 0);
    const std::string self(link, static_cast<std::size_t>(length));
#endif

    MessageRecorder recorder;
    ArchiveEngine engine(recorder);
    EXPECT_EQ(engine.ModulePath(), self);
    EXPECT_EQ(engine.ImageSize(), static_cast<std::int64_t>(ReadFile(self).size()));
    EXPECT_EQ(engine.ProbeIndex(), -4);
    EXPECT_TRUE(recorder.messages.empty());
}

#ifdef QUILLPACK_EXECUTABLE
// Compiled only when the build defines the path of the executable; that program must carry no
// archive of its own.
TEST(ArchiveEngine, BuiltProgramProbesAsPlain)
{
    MessageRecorder recorder;
    ArchiveEngine engine(recorder, QUILLPACK_EXECUTABLE);
    ASSERT_FALSE(engine.LoadFailed());
    EXPECT_EQ(engine.ImageSize(), static_cast<std::int64_t>(ReadFile(QUILLPACK_EXECUTABLE).size()));
    EXPECT_EQ(engine.ProbeIndex(), -4);
    EXPECT_TRUE(recorder.messages.empty());
}
#endif

}  // namespace
