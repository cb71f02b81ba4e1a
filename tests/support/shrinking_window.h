// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

#include "engine/format/archive_format.h"
#include "engine/progress_window.h"

// A writer's progress that cuts one file down to its first piece once the bytes written
// pass a mark (the writer's thread calls it in order, after each piece it wrote): the
// pieces of that file its workers have not read by then fail, so the file is dropped after
// chunks of it were sealed and written. With few workers, far fewer pieces are read ahead
// than the file has.
class ShrinkingWindow final : public ProgressWindow {
public:
    void SetProgressMaximum(int) override {}
    void StepProgress() override {}
    void AddBytesDone(std::uint64_t bytes) override
    {
        done += bytes;
        if (!path.empty() && done >= mark) {
            std::filesystem::resize_file(std::filesystem::u8path(path), format::PieceSize);
            path.clear();
        }
    }

    // The file to cut, and the mark: the bytes of the files before it and one piece of it.
    std::string path;
    std::uint64_t mark = 0;

private:
    std::uint64_t done = 0;
};
