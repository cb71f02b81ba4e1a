// SPDX-License-Identifier: MIT
#include <cstdint>
#include <limits>
#include <new>

#include "engine/archive_engine.h"
#include "engine/platform/input_file.h"
#include "engine/run/engine_texts.h"

std::int16_t ArchiveEngine::ReadWholeFile(const std::string& path,
                                          std::unique_ptr<unsigned char[]>& buffer,
                                          std::uint32_t& size)
{
    InputFile in;
    const InputFile::OpenResult opened = in.Open(path);
    if (opened == InputFile::OpenResult::Missing || opened == InputFile::OpenResult::Refused) {
        ShowMessage(engine_text::CannotBeOpenedForReading(path), MessageKind::Error);
        return -2;
    }
    buffer.reset();
    // A FIFO, device or folder is never read: it could block, or deliver no file.
    if (opened != InputFile::OpenResult::Opened)
        return -1;

    // A length that a 32-bit size cannot hold would be silently cut: refuse the file.
    const std::int64_t length = in.Size();
    if (length > std::numeric_limits<std::uint32_t>::max())
        return -1;
    size = static_cast<std::uint32_t>(length);
    if (size == 0)
        return -1;

    std::unique_ptr<unsigned char[]> data(new (std::nothrow) unsigned char[size]);
    // A short read (the file shrank) fails too: unread bytes must never pass for the
    // file's content.
    if (!data || !in.ReadAt(0, data.get(), size))
        return -1;
    buffer = std::move(data);
    return 0;
}
