#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
# Sealed archives whose index is sealed again, padded or not, out of one the program made:
# the opened index deflated as it was, sealed under the record's new head, in scheme 1 (the
# stream alone, the exact size in clear) or the padded scheme of its blocks, 2 or 3 (zero
# bytes after the stream up to Padme of its length, Padme of the inflated size in clear).
# Written from docs/format.md, apart from both readers:
#   padded_sealed_index.py SEALED PASSWORD_FILE FOLDER
# FOLDER gets Padded.run and, for zlib blocks, Unpadded.run, which read as SEALED does, and
# the rows a reader must refuse as damaged: a padding byte that is not zero, a padded length
# that is not Padme of the stream's, and a size field that is not Padme of the inflated size;
# for zstd blocks also the Zstd* rows, whose six.txt frame alone is damaged (zstd_rows).
import hashlib
import os
import struct
import sys
import zlib

from argon2.low_level import Type, hash_secret_raw
from nacl.bindings import (crypto_aead_chacha20poly1305_ietf_decrypt,
                           crypto_aead_chacha20poly1305_ietf_encrypt)

AREA = 102400
CHUNK = 65536


def padme(length):
    if length < 2:
        return length
    e = len(bin(length)) - 3           # floor(log2 length)
    s = len(bin(e)) - 2                # floor(log2 e) + 1
    step = 2 ** (e - s)
    return -(-length // step) * step


def chunks_of(length):
    return max(1, -(-length // CHUNK))


def subkeys(password, salt, passes, memory):
    """The blocks and the sealed index subkeys."""
    master = hash_secret_raw(password, salt, time_cost=passes, memory_cost=memory // 1024,
                             parallelism=1, hash_len=32, type=Type.ID, version=19)
    return [hashlib.blake2b(b"", digest_size=32, key=master, salt=struct.pack("<Q", number) + bytes(8),
                            person=b"Quillpak" + bytes(8)).digest() for number in (1, 2)]


def frames(head, count, block=0):
    for chunk in range(count):
        last = 1 if chunk + 1 == count else 0
        yield chunk, struct.pack("<QI", block, chunk), head + struct.pack("<QQB", block, chunk, last)


def open_stream(key, head, sealed, block=0):
    count = -(-len(sealed) // (CHUNK + 16))
    return b"".join(crypto_aead_chacha20poly1305_ietf_decrypt(
        sealed[chunk * (CHUNK + 16):(chunk + 1) * (CHUNK + 16)], data, nonce, key)
        for chunk, nonce, data in frames(head, count, block))


def seal_stream(key, head, plain, block=0):
    count = chunks_of(len(plain))
    return b"".join(crypto_aead_chacha20poly1305_ietf_encrypt(
        plain[chunk * CHUNK:(chunk + 1) * CHUNK], data, nonce, key)
        for chunk, nonce, data in frames(head, count, block))


def zstd_rows(front, opened, block_key, salt, padded):
    """Archives whose six.txt block (zstd frames, scheme 3) is changed and sealed again, its
    line and the sealed index with it: each reader must name six.txt as damaged alone."""
    nul = opened.index(b"\0")
    lines = opened[:nul].split(b"\n")
    entries = [i for i, line in enumerate(lines) if b"\t" in line]
    stored = [int(lines[i].split(b"|")[1]) for i in entries]
    blocks_end = len(front) - 8  # the verifier words follow the blocks
    starts = [blocks_end - sum(stored[number:]) for number in range(len(entries))]
    six = next(number for number, i in enumerate(entries)
               if lines[i].split(b"\t")[0].endswith(b"six.txt"))
    start, length = starts[six], stored[six]
    frame = open_stream(block_key, salt, front[start:start + length], six)
    assert frame[:4] == b"\x28\xb5\x2f\xfd", "six.txt is one zstd frame"

    def changed(new_frame, size):
        block = seal_stream(block_key, salt, new_frame, six)
        name = lines[entries[six]].split(b"\t")[0]
        new_lines = list(lines)
        new_lines[entries[six]] = name + b"\t%d|%d" % (size, len(block))
        index = b"\n".join(new_lines) + opened[nul:]
        stream = zlib.compress(index, 4)
        zeros = bytes(padme(len(stream)) - len(stream))
        return padded(zeros, padme(len(index)), stream=stream,
                      front=front[:start] + block + front[start + length:])

    return {
        "ZstdFrameCutShort": changed(frame[:-1], 6),
        "ZstdFrameGivesMoreThanTheLine": changed(frame, 5),
        "ZstdBytesAfterTheFrame": changed(frame + b"after", 6),
    }


def main():
    sealed_path, password_path, folder = sys.argv[1:]
    with open(sealed_path, "rb") as source:
        data = source.read()
    with open(password_path, "rb") as source:
        password = source.readline().rstrip(b"\r\n")
    front, area = data[:-AREA], data[-AREA:]
    text = area[:area.index(0)]
    assert area[len(text) + 1:len(text) + 5] == b"QPX\x1a"
    kind, flags, length = struct.unpack_from("<HBI", area, len(text) + 11)
    assert kind in (16, 18)
    payload = area[len(text) + 18:len(text) + 18 + length]
    scheme, passes, memory = struct.unpack_from("<BIQ", payload, 0)
    salt = payload[13:29]
    size, sealed_size, place = struct.unpack_from("<QQB", payload, 29)
    assert scheme in (1, 2, 3) and place == 0, "a sealed index in the area"
    # The padded rows keep the archive's scheme and type: zstd blocks (type 18, scheme 3) or
    # zlib ones (type 16, scheme 2); the unpadded first scheme holds zlib blocks only.
    padded_scheme = 3 if kind == 18 else 2
    block_key, key = subkeys(password, salt, passes, memory)
    plain = open_stream(key, payload[:46], payload[46:])
    inflater = zlib.decompressobj()
    opened = inflater.decompress(plain)
    assert inflater.eof, "the sealed index is one zlib stream"
    stream = plain[:len(plain) - len(inflater.unused_data)]
    size = len(opened)

    def padded(padding, size_field, scheme=padded_scheme, stream=stream, front=front):
        plain = stream + padding
        sealed_length = len(plain) + 16 * chunks_of(len(plain))
        head = (struct.pack("<BIQ", scheme, passes, memory) + salt +
                struct.pack("<QQB", size_field, sealed_length, 0))
        record = head + seal_stream(key, head, plain)
        body = struct.pack("<HBI", 18 if scheme == 3 else 16, 1, len(record)) + record
        extension = b"QPX\x1a" + struct.pack("<HI", 1, len(body)) + body
        extension += struct.pack("<I", zlib.crc32(extension))
        tail = text + b"\0" + extension
        assert len(tail) <= AREA
        return front + tail + bytes(AREA - len(tail))

    zeros = bytes(padme(len(stream)) - len(stream))
    assert zeros, "a stream whose length Padme rounds up"
    rows = {
        "Unpadded": padded(b"", size, 1),
        "Padded": padded(zeros, padme(size)),
        "PaddingNotZero": padded(zeros[:-1] + b"\1", padme(size)),
        "PaddedPastPadme": padded(zeros + bytes(64), padme(size)),
        "PaddedShortOfPadme": padded(zeros[:-1], padme(size)),
        "SizeNotPadmeOfInflated": padded(zeros, padme(size) + 1),
        "SizeUnpadded": padded(zeros, size),
    }
    if size == padme(size):
        del rows["SizeUnpadded"]
    if kind == 18:
        del rows["Unpadded"]
        rows.update(zstd_rows(front, opened, block_key, salt, padded))
    os.makedirs(folder, exist_ok=True)
    for name, row in rows.items():
        with open(os.path.join(folder, name + ".run"), "wb") as out:
            out.write(row)


main()
