// SPDX-License-Identifier: MIT
#include "engine/run/engine_texts.h"

namespace engine_text {

// Builds the engine's error texts, for one named file or for a count of further ones. The count
// versions fit CappedMessages::CountText, so either can be given as its closing message.
std::string CannotBeOpenedForReading(const std::string& path)
{
    return path + " cannot be opened for reading.";
}

std::string MoreCannotBeOpenedForReading(std::uint64_t count)
{
    return std::to_string(count) + " more files cannot be opened for reading.";
}

std::string CannotBeExtracted(const std::string& name)
{
    return name + " -- cannot be extracted. Continuing with other files.";
}

std::string MoreCannotBeExtracted(std::uint64_t count)
{
    return std::to_string(count) + " more files cannot be extracted.";
}

}  // namespace engine_text
