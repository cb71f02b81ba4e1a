// SPDX-License-Identifier: MIT
#pragma once

// The shape of a fuzz input and the image made from it, shared by the fuzz target and
// the seed generator. An input is what follows the program in an archive: the blocks,
// the two verifier words and the index text. The image puts a small stand-in program in
// front of it and pads the index area, which begins at the input's first "*IDX*", with
// zero bytes to its full size; an input without the marker gets an index area of zeros.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/format/archive_format.h"

namespace fuzz {

// The program in front of the archive data: a few bytes, none of them a marker.
constexpr char StandInProgram[] = "\x7f" "ELF stand-in for the program";
constexpr std::size_t StandInProgramLength = sizeof(StandInProgram) - 1;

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
    std::string image(StandInProgram, StandInProgramLength);
    image += front;
    image += text;
    image.append(format::IndexAreaSize - text.size(), '\0');
    return image;
}

// The input that ImageFromInput turns back into archive, for an archive made over the
// stand-in program: the program and the zero filler at the end of the index area left
// out (the index text and any extension after its zero byte kept).
inline std::string InputFromArchive(std::string_view archive)
{
    const std::size_t indexArea = archive.size() - format::IndexAreaSize;
    const std::string_view area = archive.substr(indexArea);
    const std::size_t lastByte = area.find_last_not_of('\0');
    const std::size_t kept = lastByte == std::string_view::npos ? 0 : lastByte + 1;
    return std::string(archive.substr(StandInProgramLength, indexArea - StandInProgramLength)) +
           std::string(area.substr(0, kept));
}

}  // namespace fuzz
