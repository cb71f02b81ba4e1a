// SPDX-License-Identifier: MIT
#include "engine/platform/posix/hole_write.h"

#include <sys/stat.h>

#include <cstring>

#include "engine/platform/posix/write_all.h"

namespace {

// No file system keeps holes of less than a page: a run of zeros shorter than this is
// never looked at twice, and the block size is looked up only for a file that has one.
constexpr std::size_t SmallestHoleBlock = 4096;

bool AllZero(const unsigned char* bytes, std::size_t length)
{
    // The first byte is zero and every byte equals the one after it.
    return length == 0 || (bytes[0] == 0 && std::memcmp(bytes, bytes + 1, length - 1) == 0);
}

// Where, from at on, the next whole aligned block of zeros in [at, end) of the file
// starts (bytes holds the file's bytes from offset on); end when there is none.
std::uint64_t NextZeroBlock(const unsigned char* bytes, std::uint64_t offset, std::uint64_t at,
                            std::uint64_t end, std::size_t block)
{
    for (std::uint64_t start = (at + block - 1) / block * block; start + block <= end;
         start += block)
        if (AllZero(bytes + (start - offset), block))
            return start;
    return end;
}

}  // namespace

std::size_t HoleBlockOf(int descriptor)
{
    struct stat status;
    if (fstat(descriptor, &status) != 0 || status.st_blksize <= 0)
        return SmallestHoleBlock;
    const auto block = static_cast<std::size_t>(status.st_blksize);
    return block < SmallestHoleBlock ? SmallestHoleBlock : block;
}

bool WriteLeavingHoles(int descriptor, std::uint64_t offset, const void* data,
                       std::size_t length, std::size_t& blockSize, std::uint64_t& writtenEnd)
{
    const auto* bytes = static_cast<const unsigned char*>(data);
    const std::uint64_t end = offset + length;
    writtenEnd = offset;
    std::uint64_t at = offset;
    while (at < end) {
        // Cheap first: a block of the smallest size; only then the file system's own.
        std::uint64_t zeros = NextZeroBlock(bytes, offset, at, end, SmallestHoleBlock);
        if (zeros < end) {
            if (blockSize == 0)
                blockSize = HoleBlockOf(descriptor);
            if (blockSize != SmallestHoleBlock)
                zeros = NextZeroBlock(bytes, offset, at, end, blockSize);
        }
        if (zeros > at) {
            if (!WriteAllAt(descriptor, bytes + (at - offset), static_cast<std::size_t>(zeros - at), at))
                return false;
            writtenEnd = zeros;
        }
        // Past every whole block of zeros from here.
        at = zeros;
        while (at < end && at + blockSize <= end && AllZero(bytes + (at - offset), blockSize))
            at += blockSize;
    }
    return true;
}
