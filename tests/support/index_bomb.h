// SPDX-License-Identifier: MIT
#pragma once

// Hostile archives of about a megabyte whose index inflates to a gibibyte of short lines
// (178 million of them, far more than an archive may hold), plain in an index block or
// sealed before the verifier words, for the tests and the benchmark of the reader's bounds.

#include <zlib.h>

#include <algorithm>
#include <cstdint>
#include <stdexcept>
#include <string>

#include "engine/format/archive_format.h"
#include "engine/format/archive_index.h"
#include "engine/format/sealed_index_record.h"
#include "engine/seal/sealing_scheme.h"
#include "tests/support/hand_sealing.h"

namespace bomb {

constexpr std::uint64_t InflatedBytes = format::MostIndexBlockBytes;
constexpr char Line[] = "a\t1|1\n";
constexpr std::size_t LineLength = sizeof Line - 1;

// The index text's header, then lines up to InflatedBytes, deflated at zlib's best: made
// once per process (a second or two).
inline const std::string& Stream()
{
    static const std::string stream = [] {
        std::string piece(format::IndexHeader);
        const std::size_t repeats = (std::size_t{1} << 20) / LineLength;
        std::string lines;
        for (std::size_t i = 0; i < repeats; ++i)
            lines += Line;
        z_stream z{};
        if (deflateInit(&z, Z_BEST_COMPRESSION) != Z_OK)
            throw std::runtime_error("deflateInit failed");
        std::string out;
        std::string buffer(1 << 20, '\0');
        std::uint64_t left = InflatedBytes;
        bool first = true;
        while (true) {
            const std::string& input = first ? piece : lines;
            const std::size_t length = static_cast<std::size_t>(std::min<std::uint64_t>(left, input.size()));
            left -= length;
            first = false;
            z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(input.data()));
            z.avail_in = static_cast<uInt>(length);
            const int flush = left == 0 ? Z_FINISH : Z_NO_FLUSH;
            int status = Z_OK;
            do {
                z.next_out = reinterpret_cast<Bytef*>(&buffer[0]);
                z.avail_out = static_cast<uInt>(buffer.size());
                status = deflate(&z, flush);
                out.append(buffer.data(), buffer.size() - z.avail_out);
            } while (z.avail_out == 0 || (flush == Z_FINISH && status != Z_STREAM_END));
            if (left == 0)
                break;
        }
        deflateEnd(&z);
        return out;
    }();
    return stream;
}

// The archive's tail after its blocks: the verifier words (zero: the index fails first)
// and the index area.
inline std::string Tail(const std::string& area)
{
    return std::string(format::VerifierSize, '\0') + area;
}

// program, then the index block, then the area that points at it.
inline std::string PlainArchive(const std::string& program)
{
    const std::string& stream = Stream();
    return program + stream +
           Tail(format::AreaPointingAt({stream.size(), InflatedBytes}, format::IndexAreaSize));
}

#ifdef QUILLPACK_ENCRYPTION
// program, then the sealed index (sealed with password, the least derivation a reader
// accepts, so that the bomb, not the key, is what costs), then the area holding its record.
inline std::string SealedArchive(const std::string& program, const std::string& password)
{
    hand::SealedIndexFields fields;
    fields.scheme = seal::SchemeArgon2idChaCha20Poly1305;
    fields.indexSize = InflatedBytes;
    fields.inArea = false;
    fields.salt = "index bomb salt!";
    std::string sealed;
    const format::SealedIndexRecord record = hand::SealIndex(password, fields, Stream(), sealed);
    std::string area = format::IndexBytes(std::string(), {format::Encode(record)});
    area.resize(format::IndexAreaSize, '\0');
    return program + sealed + Tail(area);
}
#endif

}  // namespace bomb
