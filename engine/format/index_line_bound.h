// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <cstdint>

// The entry limit held against an index as its bytes come (an index block or a sealed
// index while it inflates), so that one of more lines than an archive may hold is
// refused before it is held whole or any entry is kept.
namespace format {

class IndexLineBound {
public:
    // Takes the next bytes of an index; false once its text (up to the NUL that ends it)
    // has more line feeds than MostLineFeeds, and on every call after that.
    bool Take(const unsigned char* bytes, std::size_t length);

    // Every line of an index text but the last takes a line feed, and the header and the
    // end marker hold none the lines count: a text with more line feeds than this holds
    // more than MostEntries lines, which ReadArchiveIndex refuses too.
    static const std::uint64_t MostLineFeeds;

private:
    std::uint64_t lineFeeds = 0;
    bool textEnded = false;
    bool exceeded = false;
};

}  // namespace format
