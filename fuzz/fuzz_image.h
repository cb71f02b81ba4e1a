// SPDX-License-Identifier: MIT
#pragma once

// The shape of a fuzz input and the image made from it, shared by the fuzz target and
// the seed generator. An input is what follows the program in an archive: the blocks,
// the two verifier words and the index text. The image puts a small program (one whose
// end its headers tell) in front of it and pads the index area, which begins at the input's first "*IDX*", with
// zero bytes to its full size; an input without the marker gets an index area of zeros.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/format/archive_format.h"
#include "tests/support/small_program.h"

namespace fuzz {

// The program in front of the archive data: a few hundred bytes, none of them a marker.
inline const std::string& Program()
{
    static const std::string program = SmallProgram();
    return program;
}

// The password both runs of the target use, and the one the seeds are made with.
constexpr char Password[] = "fuzzing password";

inline std::string ImageFromInput(std::string_view input)
{
    const std::size_t marker = input.find(format::IndexMarker);
    const std::string_view front = input.substr(0, marker);
    const std::string_view text =
        marker == std::string_view::npos
            ? std::string_view()
            : input.substr(marker, static_cast<std::size_t>(format::IndexAreaSize));
    std::string image = Program();
    image += front;
    image += text;
    image.append(format::IndexAreaSize - text.size(), '\0');
    return image;
}

// The input that ImageFromInput turns back into archive, for an archive made over the
// small program: the program and the zero filler at the end of the index area left
// out (the index text and any extension after its zero byte kept).
inline std::string InputFromArchive(std::string_view archive)
{
    const std::size_t indexArea = archive.size() - format::IndexAreaSize;
    const std::string_view area = archive.substr(indexArea);
    const std::size_t lastByte = area.find_last_not_of('\0');
    const std::size_t kept = lastByte == std::string_view::npos ? 0 : lastByte + 1;
    const std::size_t programLength = Program().size();
    return std::string(archive.substr(programLength, indexArea - programLength)) +
           std::string(area.substr(0, kept));
}

}  // namespace fuzz
