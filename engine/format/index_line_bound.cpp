// SPDX-License-Identifier: MIT
#include "engine/format/index_line_bound.h"

#include <algorithm>
#include <cstring>

#include "engine/format/archive_format.h"
#include "engine/format/archive_index.h"

namespace format {

// ReadIndexLines skips the header's bytes and stops with at most the end marker's length
// left, and every line it takes before then ends at the first line feed left: at most
// that many line feeds are not a line's.
const std::uint64_t IndexLineBound::MostLineFeeds =
    MostEntries + IndexHeaderLength + EndMarkerLength;

bool IndexLineBound::Take(const unsigned char* bytes, std::size_t length)
{
    if (exceeded)
        return false;
    if (textEnded || length == 0)
        return true;
    const void* zero = std::memchr(bytes, 0, length);
    const std::size_t text =
        zero ? static_cast<std::size_t>(static_cast<const unsigned char*>(zero) - bytes) : length;
    textEnded = zero != nullptr;
    lineFeeds += static_cast<std::uint64_t>(std::count(bytes, bytes + text, LineEnd));
    exceeded = lineFeeds > MostLineFeeds;
    return !exceeded;
}

}  // namespace format
