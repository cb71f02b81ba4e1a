// SPDX-License-Identifier: MIT
// A file above 4 GiB goes into an archive and comes back out whole: sizes, positions and
// the running distance are 64-bit all the way. The input is sparse, with data at both
// ends and across the 4 GiB mark, and each file is removed as soon as it has served.

#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/statvfs.h>
#include <unistd.h>
#include <zlib.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/archive_engine.h"
#include "tests/support/message_recorder.h"
#include "tests/support/progress_recorder.h"
#include "tests/support/random_bytes.h"
#include "tests/support/small_program.h"
#include "tests/support/temp_dir.h"

namespace {

constexpr std::uint64_t MiB = 1 << 20;
constexpr std::uint64_t GiB = 1024 * MiB;
constexpr std::uint64_t InputSize = 4 * GiB + 512 * MiB;
// The extracted file is not sparse; the archive of mostly zeros is small.
constexpr std::uint64_t RoomNeeded = InputSize + 512 * MiB;
constexpr char Password[] = "correct horse";

struct Checksum {
    std::uint64_t size = 0;
    std::uint32_t crc = 0;

    bool operator==(const Checksum& other) const { return size == other.size && crc == other.crc; }
};

std::ostream& operator<<(std::ostream& out, const Checksum& sum)
{
    return out << sum.size << " bytes, CRC-32 " << std::hex << sum.crc << std::dec;
}

Checksum ChecksumOf(const std::string& path)
{
    Checksum sum;
    sum.crc = static_cast<std::uint32_t>(crc32(0, nullptr, 0));
    const int file = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (file < 0) {
        ADD_FAILURE() << "cannot open " << path;
        return sum;
    }
    std::vector<unsigned char> chunk(4 * MiB);
    for (ssize_t got; (got = read(file, chunk.data(), chunk.size())) > 0;) {
        sum.crc = static_cast<std::uint32_t>(crc32(sum.crc, chunk.data(), static_cast<uInt>(got)));
        sum.size += static_cast<std::uint64_t>(got);
    }
    close(file);
    return sum;
}

// A file of size bytes that holds the data at each offset and holes elsewhere.
void MakeSparse(const std::string& path, std::uint64_t size,
                const std::vector<std::pair<std::uint64_t, std::string>>& pieces)
{
    const int file = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    ASSERT_GE(file, 0);
    ASSERT_EQ(ftruncate(file, static_cast<off_t>(size)), 0);
    for (const auto& [offset, data] : pieces)
        ASSERT_EQ(pwrite(file, data.data(), data.size(), static_cast<off_t>(offset)),
                  static_cast<ssize_t>(data.size()));
    ASSERT_EQ(close(file), 0);
}

TEST(LargeFileTest, FileAboveFourGiBRoundTrips)
{
    TempDir dir;
    struct statvfs room;
    ASSERT_EQ(statvfs(dir.Path().c_str(), &room), 0);
    const std::uint64_t available = static_cast<std::uint64_t>(room.f_bavail) * room.f_frsize;
    if (available < RoomNeeded)
        GTEST_SKIP() << "skipped: needs " << RoomNeeded / MiB << " MiB free under "
                     << dir.Path() << ", has " << available / MiB << " MiB";

    const std::string input = dir / "large.bin";
    const std::string noise = RandomBytes(3 * MiB, 11);
    MakeSparse(input, InputSize,
               {{0, noise}, {4 * GiB - MiB, noise}, {InputSize - noise.size(), noise}});
    const Checksum original = ChecksumOf(input);
    ASSERT_EQ(original.size, InputSize);
    const std::string selfImage = dir / "self-image";
    WriteFile(selfImage, SmallProgram(RandomBytes(200000, 12)));
    const std::string archive = dir / "archive";

    MessageRecorder messages;
    {
        ArchiveEngine writer(messages, selfImage);
        ProgressRecorder progress;
        std::vector<std::string> failedFiles;
        ASSERT_EQ(writer.BuildArchive({input}, archive, failedFiles, Password, &progress), 0);
        EXPECT_TRUE(failedFiles.empty());
        EXPECT_EQ(progress.steps, 1);
    }
    std::filesystem::remove(input);

    const std::string folder = dir / "extracted";
    std::filesystem::create_directory(folder);
    {
        ArchiveEngine reader(messages, archive);
        ASSERT_EQ(reader.ProbeIndex(), 0);
        ProgressRecorder progress;
        ASSERT_EQ(reader.ExtractArchive(folder, Password, &progress), 0);
        EXPECT_EQ(progress.steps, 1);
    }
    std::filesystem::remove(archive);
    const std::string extracted = folder + "/large.bin";
    EXPECT_EQ(ChecksumOf(extracted), original);
    std::filesystem::remove(extracted);
    EXPECT_TRUE(messages.messages.empty());
}

}  // namespace
