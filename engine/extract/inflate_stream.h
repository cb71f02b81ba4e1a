// SPDX-License-Identifier: MIT
#pragma once

#include <zlib.h>

// A zlib inflater that is ended with its scope: Wrapped reads a zlib header and trailer
// as uncompress does, Raw the deflate data alone, with no dictionary.
class InflateStream {
public:
    enum Form { Wrapped = 15, Raw = -15 };

    explicit InflateStream(Form form) { ready = inflateInit2(&stream, form) == Z_OK; }
    ~InflateStream()
    {
        if (ready)
            inflateEnd(&stream);
    }
    InflateStream(const InflateStream&) = delete;
    InflateStream& operator=(const InflateStream&) = delete;

    z_stream stream{};
    bool ready = false;
};
