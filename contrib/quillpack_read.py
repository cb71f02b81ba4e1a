#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Lists, tests and unpacks a Quillpack archive without running it.

    quillpack_read.py --list ARCHIVE [PATH...]
    quillpack_read.py -t ARCHIVE [PATH...]
    quillpack_read.py -d FOLDER ARCHIVE [PATH...]
    (each with --password-file FILE, or the password is asked without echo)

PATHs are stored paths as --list shows them: each takes the item of its name and everything
below it, and a PATH that names nothing is said and costs status 1.

Written from docs/format.md alone; the section numbers below are that document's. Python 3.8
or later and its standard library read plain archives; sealed ones also need PyNaCl and
argon2-cffi, imported only when an archive is sealed. The exit statuses are the program's:
0 good, 1 some items damaged or not made (each named), 2 wrong usage, 3 not an archive, a
damaged index, an archive that needs a newer reader or a wrong password, 4 a file could not be
written. --list prints one line per item, tab-separated: size, stored, ratio, kind, bits,
time, target, name.
"""

import argparse
import errno
import getpass
import hashlib
import os
import struct
import sys
import zlib

AREA_SIZE = 102400
VERIFIER_SIZE = 8
HEADER = b"*IDX*"
TEXT_END = b"\n*EIDX*"
END_MARKER = b"*EIDX*"
MAGIC = b"QPX\x1a"
MOST_ENTRIES = 10000000
MOST_LINE_FEEDS = MOST_ENTRIES + 6 + 6
MOST_INDEX_BYTES = 1 << 30
PIECE = 1 << 20
READ_STEP = 1 << 20
MOST_TABLE_BYTES = 16 << 20
MOST_PART_BYTES = 255
MOST_PATH_BYTES = 4095
MOST_PASSWORD_BYTES = 128 * 1024
LEAST_PASSWORD_UNITS = 8

CHUNK = 65536
TAG = 16
SEALED_CHUNK = CHUNK + TAG
MOST_CHUNKS = 1 << 32
MOST_MEMORY = 256 << 20
MOST_PASS_BYTES = 4 * 3 * (64 << 20)
LEAST_PASSES = 2
LEAST_MEMORY = 19 << 20
SCHEMES = (1, 2)
PADDED_SCHEME = 2

DONE, PROBLEMS, USAGE, REFUSED, NOT_WRITTEN = 0, 1, 2, 3, 4

T_RELATIVE, T_FOLDER, T_ATTRIBUTES, T_LINK, T_BLOCK, T_PIECES = 1, 2, 3, 4, 5, 6
T_SEALED, T_NUMBERS = 16, 17
KNOWN_TYPES = (T_RELATIVE, T_FOLDER, T_ATTRIBUTES, T_LINK, T_BLOCK, T_PIECES, T_SEALED, T_NUMBERS)

NOT_AN_ARCHIVE = "is not a Quillpack archive"
DAMAGED = "The archive's index is damaged."
NEWER = "This archive needs a newer version of Quillpack."
WRONG_PASSWORD = "Incorrect password supplied."
TOO_COSTLY = "The archive asks for a key derivation costlier than this reader gives one."
TOO_WEAK = "The archive's key derivation is weaker than any Quillpack writes."


class Refusal(Exception):
    """The whole archive is refused: the message and the exit status."""

    def __init__(self, message, status=REFUSED):
        Exception.__init__(self, message)
        self.status = status


def say(text):
    sys.stderr.write("quillpack_read: %s\n" % text)


# --- the file -----------------------------------------------------------------------------

class Image:
    """The archive, read by position; never held whole."""

    def __init__(self, path):
        self.file = open(path, "rb")
        self.size = os.fstat(self.file.fileno()).st_size

    def read(self, offset, length):
        if offset < 0 or length < 0 or offset > self.size or length > self.size - offset:
            return None
        self.file.seek(offset)
        data = self.file.read(length)
        return data if len(data) == length else None


# --- §3: where the program part ends ------------------------------------------------------

def field(data, offset, width, big):
    if offset < 0 or offset + width > len(data):
        return 0
    return int.from_bytes(data[offset:offset + width], "big" if big else "little")


def read_table(image, offset, length):
    if length > MOST_TABLE_BYTES:
        return None
    return image.read(offset, length)


def elf_table_end(image, table_at, count, entry_size, fields):
    """The end of an ELF table and of what its entries place in the file (§3.1), or None.
    fields(entry) gives an entry's (offset, size), or None for one that places nothing."""
    if count > MOST_TABLE_BYTES // entry_size:
        return None
    table = read_table(image, table_at, count * entry_size)
    if table is None:
        return None
    end = table_at + count * entry_size
    for i in range(count):
        placed = fields(table[i * entry_size:(i + 1) * entry_size])
        if placed is None:
            continue
        offset, size = placed
        if offset > MOST_TABLE_BYTES * 1024 or size > MOST_TABLE_BYTES * 1024:
            return None
        end = max(end, offset + size)
    return end


def elf_end(image, head):
    wide = head[4] == 2
    if head[4] not in (1, 2) or head[5] not in (1, 2):
        return None
    big = head[5] == 2
    word = 8 if wide else 4
    phoff = field(head, 32 if wide else 28, word, big)
    shoff = field(head, 40 if wide else 32, word, big)
    at = 54 if wide else 42
    phentsize, phnum = field(head, at, 2, big), field(head, at + 2, 2, big)
    shentsize, shnum = field(head, at + 4, 2, big), field(head, at + 6, 2, big)
    header_size = field(head, at - 2, 2, big)
    if header_size > len(head):
        return None
    ends = [header_size]
    if shoff != 0:
        if shentsize < (64 if wide else 40):
            return None
        if shnum == 0:
            first = read_table(image, shoff, shentsize)
            if first is None:
                return None
            shnum = field(first, 32 if wide else 20, word, big)

        def section(entry):
            if field(entry, 4, 4, big) == 8:  # no bits in the file
                return None
            return (field(entry, 24 if wide else 16, word, big),
                    field(entry, 32 if wide else 20, word, big))

        ends.append(elf_table_end(image, shoff, shnum, shentsize, section))
    if phoff != 0:
        if phentsize < (56 if wide else 32):
            return None
        ends.append(elf_table_end(image, phoff, phnum, phentsize, lambda entry: (
            field(entry, 8 if wide else 4, word, big), field(entry, 32 if wide else 16, word, big))))
    return None if None in ends else max(ends)


def pe_end(image, head):
    at = field(head, 0x3C, 4, False)
    pe = read_table(image, at, 4 + 20 + 240)
    if pe is None or pe[:4] != b"PE\0\0":
        return None
    sections = field(pe, 6, 2, False)
    symbols = field(pe, 12, 4, False)
    symbol_count = field(pe, 16, 4, False)
    optional_size = field(pe, 20, 2, False)
    magic = field(pe, 24, 2, False)
    if magic not in (0x10B, 0x20B):
        return None
    wide = magic == 0x20B
    end = field(pe, 24 + 60, 4, False)
    if field(pe, 24 + (108 if wide else 92), 4, False) > 4:
        entry = 24 + (112 if wide else 96) + 8 * 4
        offset, size = field(pe, entry, 4, False), field(pe, entry + 4, 4, False)
        if offset != 0:
            end = max(end, offset + size)
    table = read_table(image, at + 24 + optional_size, sections * 40)
    if table is None:
        return None
    for i in range(sections):
        size, offset = field(table, i * 40 + 16, 4, False), field(table, i * 40 + 20, 4, False)
        if size != 0:
            end = max(end, offset + size)
    if symbols != 0:
        strings = symbols + symbol_count * 18
        length = read_table(image, strings, 4)
        if length is None:
            return None
        end = max(end, strings + field(length, 0, 4, False))
    return end


def program_part_end(image):
    head = image.read(0, 64)
    if head is None:
        return None
    if head[:4] == b"\x7fELF":
        end = elf_end(image, head)
    elif head[:2] == b"MZ":
        end = pe_end(image, head)
    else:
        return None
    return end if end is not None and 0 < end <= image.size else None


# --- §6: the index text -------------------------------------------------------------------

def atol(text):
    """A number as atol reads it (§6.2): (value or None when out of range, whether digits came)."""
    at = 0
    while at < len(text) and text[at] in b" \t\n\v\f\r":
        at += 1
    negative = False
    if at < len(text) and text[at] in b"+-":
        negative = text[at] == 0x2D
        at += 1
    start = at
    while at < len(text) and 0x30 <= text[at] <= 0x39:
        at += 1
    if at == start:
        return 0, False
    value = int(text[start:at])
    value = -value if negative else value
    if value < -(1 << 63) or value > (1 << 63) - 1:
        return None, True
    return value, True


def usable_size(text, least):
    value, digits = atol(text)
    if value is None or value < least or not digits:
        return None
    return value


class Entry:
    def __init__(self, name, field_text):
        self.name = name
        self.size = self.stored = None
        if field_text is not None:
            self.size = usable_size(field_text, 0)
            bar = field_text.find(b"|")
            if bar >= 0:
                self.stored = usable_size(field_text[bar + 1:], 1)
        self.bits = self.time = None

    def usable(self):
        return self.size is not None and self.stored is not None


def index_lines(text):
    """The lines of an index text (§6.2): [(name, size field or None)]."""
    lines = []
    at, end = 6, len(text)
    while end - at > len(END_MARKER):
        line_end = text.find(b"\n", at)
        line_end = end if line_end < 0 else line_end
        tab = text.find(b"\t", at, line_end)
        if tab < 0:
            lines.append((text[at:line_end], None))
        else:
            lines.append((text[at:tab], text[tab + 1:line_end]))
        at = line_end + 1
        if len(lines) > MOST_ENTRIES:
            raise Refusal(DAMAGED)
    return lines


# --- §7, §8: the extension and its records ------------------------------------------------

def compact(data, at):
    value = 0
    for i in range(5):
        if at >= len(data):
            return None, at
        byte = data[at]
        at += 1
        value |= (byte & 0x7F) << (7 * i)
        if not byte & 0x80:
            if (i > 0 and byte == 0) or value > 0xFFFFFFFF:
                return None, at
            return value, at
    return None, at


def read_extension(data):
    """The records after the text's NUL (§7): (records, bytes taken); None for no extension."""
    if data[:4] != MAGIC:
        return None
    if len(data) < 10:
        raise Refusal(DAMAGED)
    version, length = struct.unpack_from("<HI", data, 4)
    if version != 1:
        raise Refusal(NEWER if version > 1 else DAMAGED)
    if length > len(data) - 10 or len(data) - 10 - length < 4:
        raise Refusal(DAMAGED)
    covered = 10 + length
    if struct.unpack_from("<I", data, covered)[0] != zlib.crc32(data[:covered]) & 0xFFFFFFFF:
        raise Refusal(DAMAGED)
    records, at, newer = [], 10, False
    while at < covered:
        if covered - at < 7:
            raise Refusal(DAMAGED)
        kind, flags, size = struct.unpack_from("<HBI", data, at)
        at += 7
        if size > covered - at:
            raise Refusal(DAMAGED)
        payload = bytes(data[at:at + size])
        at += size
        if kind not in KNOWN_TYPES:
            newer = newer or bool(flags & 1)
            continue
        records.append((kind, bool(flags & 1), payload))
    if newer:
        raise Refusal(NEWER)
    return records, covered + 4


def attributes_of(payload, at):
    bits, time = struct.unpack_from("<Hq", payload, at)
    if bits & ~0o777:
        raise Refusal(DAMAGED)
    return bits, time


class SealedRecord:
    def __init__(self, payload):
        if len(payload) < 46:
            raise Refusal(DAMAGED)
        self.head = payload[:46]
        (self.scheme, self.passes, self.memory) = struct.unpack_from("<BIQ", payload, 0)
        self.salt = payload[13:29]
        self.index_size, self.sealed_size, place = struct.unpack_from("<QQB", payload, 29)
        if place > 1:
            raise Refusal(DAMAGED)
        self.in_area = place == 0
        rest = payload[46:]
        if (self.in_area and len(rest) != self.sealed_size) or (not self.in_area and rest):
            raise Refusal(DAMAGED)
        self.sealed = rest


def block_numbers(payload):
    if not payload or len(payload) % 12:
        raise Refusal(DAMAGED)
    runs = []
    for at in range(0, len(payload), 12):
        first, number = struct.unpack_from("<IQ", payload, at)
        without = first
        if runs:
            before_first, before_number = runs[-1]
            if first <= before_first:
                raise Refusal(DAMAGED)
            without = before_number + (first - before_first)
            if without > (1 << 64) - 1:
                raise Refusal(DAMAGED)
        if number <= without:
            raise Refusal(DAMAGED)
        runs.append((first, number))
    return runs


class Index:
    def __init__(self):
        self.entries = []
        self.relative = False
        self.folders = []      # (path, bits, time)
        self.links = []        # (path, target)
        self.numbers = []      # block number runs
        self.block = None      # (stored size, size) of an index block
        self.sealed = None     # SealedRecord


def read_index(data, in_block):
    """An index from an area's bytes, or an index block's or sealed index's (§6 to §8)."""
    nul = data.find(b"\0")
    if nul < 0:
        nul = len(data)  # a text that fills the area, or an index block of lines only
    if nul < 0 or not data[:nul].endswith(TEXT_END):
        raise Refusal(DAMAGED)
    text = bytes(data[:nul])
    after = memoryview(data)[nul + 1:]
    extension = read_extension(after)
    records, taken = extension if extension is not None else ([], 0)
    if bytes(after[taken:]).strip(b"\0"):
        raise Refusal(DAMAGED)
    lines = index_lines(text)
    index = Index()
    attributes = {}
    for kind, critical, payload in records:
        if kind == T_RELATIVE:
            if payload:
                raise Refusal(DAMAGED)
            index.relative = True
        elif kind == T_FOLDER:
            if len(payload) < 10:
                raise Refusal(DAMAGED)
            bits, time = attributes_of(payload, 0)
            index.folders.append((payload[10:], bits, time))
        elif kind == T_ATTRIBUTES:
            if len(payload) < 4 or (len(payload) - 4) % 10:
                raise Refusal(DAMAGED)
            first = struct.unpack_from("<I", payload, 0)[0]
            count = (len(payload) - 4) // 10
            if first > len(lines) or count > len(lines) - first:
                raise Refusal(DAMAGED)
            for i in range(count):
                attributes[first + i] = attributes_of(payload, 4 + 10 * i)
        elif kind == T_LINK:
            if len(payload) < 4:
                raise Refusal(DAMAGED)
            length = struct.unpack_from("<I", payload, 0)[0]
            if length > len(payload) - 4:
                raise Refusal(DAMAGED)
            index.links.append((payload[4:4 + length], payload[4 + length:]))
        elif kind == T_PIECES:
            pass  # §10: only a way to inflate faster; this reader inflates every block whole
        elif kind == T_NUMBERS:
            if not in_block or index.numbers:
                raise Refusal(DAMAGED)
            index.numbers = block_numbers(payload)
            first, number = index.numbers[-1]
            if first >= len(lines) or len(lines) - 1 - first > (1 << 64) - 1 - number:
                raise Refusal(DAMAGED)
        elif kind == T_BLOCK:
            # The area pointing at a block holds no line of its own (§8).
            if in_block or lines or index.block is not None or index.sealed is not None:
                raise Refusal(DAMAGED)
            if len(payload) != 16:
                raise Refusal(DAMAGED)
            index.block = struct.unpack("<QQ", payload)
            if index.block[1] > MOST_INDEX_BYTES:
                raise Refusal(DAMAGED)
        elif kind == T_SEALED:
            if in_block or lines or index.block is not None or index.sealed is not None:
                raise Refusal(DAMAGED)
            if not critical:
                raise Refusal(DAMAGED)
            index.sealed = SealedRecord(payload)
            if index.sealed.index_size > MOST_INDEX_BYTES:
                raise Refusal(DAMAGED)
    if index.block is not None or index.sealed is not None:
        pointer = Index()
        pointer.block, pointer.sealed = index.block, index.sealed
        return pointer
    if not index.relative and (index.folders or index.links):
        raise Refusal(DAMAGED)  # folders and links beside flat names (§8)
    if len(lines) + len(index.folders) + len(index.links) > MOST_ENTRIES:
        raise Refusal(DAMAGED)
    for number, (name, sizes) in enumerate(lines):
        if not index.relative:
            name = name[name.rfind(b"/") + 1:]
        entry = Entry(name, sizes)
        if number in attributes:
            entry.bits, entry.time = attributes[number]
        index.entries.append(entry)
    return index


# --- §4: inflating ------------------------------------------------------------------------

def could_inflate_to(stored, size):
    return stored > ((1 << 63) - 1 - 64) // 1032 or size <= 1032 * stored + 64


class Inflation:
    """One zlib stream inflated as its bytes come, checked against the size it must give."""

    def __init__(self, most, sink):
        self.stream = zlib.decompressobj()
        self.most = most
        self.sink = sink
        self.got = 0
        self.after_end = False

    def take(self, data):
        """False as soon as the stream is damaged or gives more than most bytes."""
        if self.stream.eof:
            self.after_end = self.after_end or bool(data)
            return not self.after_end
        try:
            while True:
                out = self.stream.decompress(data, READ_STEP)
                self.got += len(out)
                if self.got > self.most or (out and self.sink(out) is False):
                    return False
                if self.stream.eof:
                    self.after_end = bool(self.stream.unused_data)
                    return not self.after_end
                data = self.stream.unconsumed_tail
                if not data and not out:
                    return True
        except zlib.error:
            return False

    def ended(self):
        return self.stream.eof and not self.after_end


def inflate_exactly(pieces, size, sink=None):
    """Whether the compressed pieces are one zlib stream that gives exactly size bytes (§4)."""
    inflation = Inflation(size, sink or (lambda out: None))
    for piece in pieces:
        if piece is None or not inflation.take(piece):
            return False
    return inflation.ended() and inflation.got == size


def plain_pieces(image, start, length):
    at = 0
    while at < length:
        step = min(READ_STEP, length - at)
        yield image.read(start + at, step)
        at += step


class LineBound:
    """The LF bytes of an index text counted as it inflates (§9)."""

    def __init__(self):
        self.feeds = 0
        self.ended = False

    def __call__(self, out):
        if self.ended:
            return True
        nul = out.find(b"\0")
        self.ended = nul >= 0
        self.feeds += out.count(b"\n", 0, nul if nul >= 0 else len(out))
        return self.feeds <= MOST_LINE_FEEDS


def inflate_index(pieces, size):
    """An index block's bytes: exactly size of them, its lines bounded as they come."""
    out = []
    bound = LineBound()

    def sink(data):
        if not bound(data):
            return False
        out.append(data)
        return True

    inflation = Inflation(size, sink)
    for piece in pieces:
        if piece is None or not inflation.take(piece):
            raise Refusal(DAMAGED)
    if not inflation.ended() or inflation.got != size:
        raise Refusal(DAMAGED)
    return b"".join(out)


# --- §11: sealed archives -----------------------------------------------------------------

def padme(length):
    if length < 2:
        return length
    e = length.bit_length() - 1
    s = e.bit_length()
    mask = (1 << (e - s)) - 1
    return (length + mask) & ~mask


def stream_length(sealed):
    whole, rest = divmod(sealed, SEALED_CHUNK)
    if rest == 0 and whole == 0:
        return None
    if rest != 0 and (rest < TAG or (rest == TAG and whole > 0)):
        return None
    return sealed - (whole + (1 if rest else 0)) * TAG


def chunk_count(length):
    return 1 if length == 0 else (length + CHUNK - 1) // CHUNK


class Keys:
    def __init__(self, master):
        self.blocks, self.index, self.words = (
            hashlib.blake2b(b"", digest_size=32, key=master,
                            salt=number.to_bytes(8, "little") + bytes(8),
                            person=b"Quillpak" + bytes(8)).digest()
            for number in (1, 2, 3))


def check_sealing_modules():
    """Refuses a sealed archive, before a password is asked, where its modules are missing."""
    for module, package in (("argon2", "argon2-cffi (Debian: python3-argon2)"),
                            ("nacl", "PyNaCl (Debian: python3-nacl)")):
        try:
            __import__(module)
        except ImportError:
            raise Refusal("a sealed archive needs %s" % package)


def derive_keys(record, password):
    from argon2.low_level import Type, hash_secret_raw
    master = hash_secret_raw(password, record.salt, time_cost=record.passes,
                             memory_cost=record.memory // 1024, parallelism=1, hash_len=32,
                             type=Type.ID, version=19)
    return Keys(master)


def aead_open():
    from nacl.bindings import crypto_aead_chacha20poly1305_ietf_decrypt
    from nacl.exceptions import CryptoError
    return crypto_aead_chacha20poly1305_ietf_decrypt, CryptoError


def sealed_chunks(read, sealed, key, context, block):
    """The opened chunks of a sealed stream (§11.4), None in place of one that fails."""
    decrypt, failure = aead_open()
    chunks = chunk_count(stream_length(sealed))
    for chunk in range(chunks):
        at = chunk * SEALED_CHUNK
        data = read(at, min(SEALED_CHUNK, sealed - at))
        if data is None:
            yield None
            return
        nonce = struct.pack("<QI", block, chunk)
        bound = context + struct.pack("<QQB", block, chunk, 1 if chunk + 1 == chunks else 0)
        try:
            yield decrypt(data, bound, nonce, key)
        except failure:
            yield None
            return


def judge_derivation(record):
    if record.memory > MOST_MEMORY or record.passes * record.memory > MOST_PASS_BYTES:
        raise Refusal(TOO_COSTLY)
    if record.passes < LEAST_PASSES or record.memory < LEAST_MEMORY or not any(record.salt):
        raise Refusal(TOO_WEAK)


def open_sealed_index(image, record, blocks_end, password):
    """The opened sealed index's bytes, and the keys (§11.6)."""
    if record.scheme not in SCHEMES:
        raise Refusal(NEWER)
    length = stream_length(record.sealed_size)
    most = record.index_size + record.index_size // 16 + 1024
    if record.scheme == PADDED_SCHEME:
        most = padme(most)
    if length is None or length > most:
        raise Refusal(DAMAGED)
    judge_derivation(record)
    keys = derive_keys(record, password)
    if record.in_area:
        read = lambda at, size: record.sealed[at:at + size]  # noqa: E731
    else:
        read = lambda at, size: image.read(blocks_end + at, size)  # noqa: E731
    plain = []
    for chunk in sealed_chunks(read, record.sealed_size, keys.index, record.head, 0):
        if chunk is None:
            raise Refusal(WRONG_PASSWORD)
        plain.append(chunk)
    stream = b"".join(plain)
    if record.scheme != PADDED_SCHEME:
        return inflate_index([stream], record.index_size), keys
    data, padding = padded_index_inflation(stream, record.index_size)
    if (padding.strip(b"\0") or len(stream) != padme(len(stream) - len(padding)) or
            record.index_size != padme(len(data))):
        raise Refusal(DAMAGED)
    return data, keys


def padded_index_inflation(stream, size):
    """Inflates a padded sealed index: the stream, then zero bytes (§11.6)."""
    out = []
    bound = LineBound()
    decompressor = zlib.decompressobj()
    got = 0
    data = stream
    try:
        while not decompressor.eof:
            piece = decompressor.decompress(data, READ_STEP)
            got += len(piece)
            if got > size or not bound(piece):
                raise Refusal(DAMAGED)
            out.append(piece)
            data = decompressor.unconsumed_tail
            if not piece and not data:
                break
    except zlib.error:
        raise Refusal(DAMAGED)
    if not decompressor.eof:
        raise Refusal(DAMAGED)
    return b"".join(out), decompressor.unused_data


def number_of_block(runs, entry):
    number = entry
    for first, start in runs:
        if first > entry:
            break
        number = start + (entry - first)
    return number


# --- §5: the Blowfish verifier ------------------------------------------------------------

PI_WORDS = []


def pi_words(count):
    """The first count 32-bit words of the fractional part of pi in hexadecimal."""
    if len(PI_WORDS) >= count:
        return PI_WORDS[:count]
    bits = count * 32 + 64
    one = 1 << bits

    def arctan_inverse(x):
        total, term, k, sign = 0, one // x, 1, 1
        square = x * x
        while term:
            total += sign * (term // k)
            term //= square
            k += 2
            sign = -sign
        return total

    pi = 16 * arctan_inverse(5) - 4 * arctan_inverse(239)
    fraction = (pi - 3 * one) >> 64
    PI_WORDS[:] = [(fraction >> (32 * (count - 1 - i))) & 0xFFFFFFFF for i in range(count)]
    return PI_WORDS[:count]


class Blowfish:
    def __init__(self, key):
        words = pi_words(18 + 4 * 256)
        self.p = words[:18]
        self.s = [words[18 + 256 * i:18 + 256 * (i + 1)] for i in range(4)]
        at = 0
        for i in range(18):
            mask = 0
            if key:
                for _ in range(4):
                    mask = (mask << 8) | key[at]
                    at = (at + 1) % len(key)
            self.p[i] ^= mask
        left = right = 0
        for i in range(0, 18, 2):
            left, right = self.encipher(left, right)
            self.p[i], self.p[i + 1] = left, right
        for box in self.s:
            for i in range(0, 256, 2):
                left, right = self.encipher(left, right)
                box[i], box[i + 1] = left, right

    def f(self, x):
        s = self.s
        return ((((s[0][x >> 24] + s[1][(x >> 16) & 0xFF]) & 0xFFFFFFFF) ^ s[2][(x >> 8) & 0xFF])
                + s[3][x & 0xFF]) & 0xFFFFFFFF

    def encipher(self, left, right):
        for i in range(16):
            left ^= self.p[i]
            right ^= self.f(left)
            left, right = right, left
        left, right = right, left
        return left ^ self.p[17], right ^ self.p[16]

    def decipher(self, left, right):
        for i in range(17, 1, -1):
            left ^= self.p[i]
            right ^= self.f(left)
            left, right = right, left
        left, right = right, left
        return left ^ self.p[0], right ^ self.p[1]


def character_value(password, position):
    byte = password[position] if 0 <= position < len(password) else 0
    return ((byte - 256 if byte >= 128 else byte) - 48) & 0xFFFFFFFF


def verifier_matches(password, word1, word2):
    left, right = Blowfish(password).decipher(word1, word2)
    return (right == character_value(password, 1) and
            left == character_value(password, len(password) - 2))


# --- §13: reading an archive --------------------------------------------------------------

class Archive:
    def __init__(self, path):
        try:
            self.image = Image(path)
        except OSError as error:
            raise Refusal("%s cannot be opened: %s" % (path, error.strerror))
        image = self.image
        self.area_start = image.size - AREA_SIZE
        area = image.read(self.area_start, AREA_SIZE) if image.size >= AREA_SIZE else None
        if area is None or area[:5] != HEADER:
            raise Refusal("%s %s" % (path, NOT_AN_ARCHIVE))
        self.program_end = program_part_end(image)
        if self.program_end is None:
            raise Refusal("%s %s" % (path, NOT_AN_ARCHIVE))
        self.keys = None
        # Read now so that a sealed archive is known to need a password; refused in open.
        try:
            self.index, self.refusal = read_index(area, False), None
        except Refusal as refusal:
            self.index, self.refusal = None, refusal

    def sealed(self):
        return self.index is not None and self.index.sealed is not None

    def open(self, password):
        """Steps 3 to 8 of §13: the whole index, checked against the blocks."""
        if self.refusal is not None:
            raise self.refusal
        index = self.index
        self.blocks_end = self.area_start - VERIFIER_SIZE
        if index.block is not None:
            stored, size = index.block
            if not 1 <= stored <= self.blocks_end or not could_inflate_to(stored, size):
                raise Refusal(DAMAGED)
            start = self.blocks_end - stored
            data = inflate_index(plain_pieces(self.image, start, stored), size)
            self.index = read_index(data, True)
            self.blocks_end = start
            if self.index.numbers:
                raise Refusal(DAMAGED)
        elif index.sealed is not None:
            record = index.sealed
            if not record.in_area:
                if record.sealed_size > self.blocks_end:
                    raise Refusal(DAMAGED)
                self.blocks_end -= record.sealed_size
            data, self.keys = open_sealed_index(self.image, record, self.blocks_end, password)
            self.record = record
            self.index = read_index(data, True)
        self.check_accounted()
        # A sealed archive's verifier words are its words subkey's first bytes (§5).
        if self.keys is not None and \
                self.image.read(self.area_start - VERIFIER_SIZE, VERIFIER_SIZE) != \
                self.keys.words[:VERIFIER_SIZE]:
            raise Refusal(DAMAGED)

    def check_accounted(self):
        """Step 8 of §13: the blocks fill the program part's end to B; with a line that has
        no usable csize, the others fit there."""
        stored = 0
        every_size_known = True
        for entry in self.index.entries:
            if entry.stored is None:
                every_size_known = False
                continue
            if entry.stored > self.blocks_end - stored:
                raise Refusal(DAMAGED)
            stored += entry.stored
        if (self.program_end + stored != self.blocks_end if every_size_known
                else self.program_end + stored > self.blocks_end):
            raise Refusal(DAMAGED)

    def verifier(self):
        data = self.image.read(self.area_start - VERIFIER_SIZE, VERIFIER_SIZE)
        return struct.unpack("<II", data)

    def blocks(self):
        """Each entry's block start, from the last entry to the first (§13, step 10)."""
        starts = [None] * len(self.index.entries)
        distance = 0
        for number in range(len(self.index.entries) - 1, -1, -1):
            entry = self.index.entries[number]
            if entry.stored is not None:
                distance += entry.stored
            starts[number] = self.blocks_end - distance
        return starts

    def entry_pieces(self, number, start, entry):
        """The compressed stream of an entry's block, in pieces (None: it cannot be read)."""
        if self.keys is None:
            return plain_pieces(self.image, start, entry.stored)
        length = stream_length(entry.stored)
        if length is None or chunk_count(length) > MOST_CHUNKS:
            return None
        read = lambda at, size: self.image.read(start + at, size)  # noqa: E731
        return sealed_chunks(read, entry.stored, self.keys.blocks, self.record.salt,
                             number_of_block(self.index.numbers, number))


# --- listing ------------------------------------------------------------------------------

def escaped(text):
    """A name or target as the program's list shows it: controls and bad UTF-8 escaped."""
    out = []
    at = 0
    while at < len(text):
        byte = text[at]
        if byte >= 0x80:
            length = utf8_length(text, at)
            if length == 0:
                out.append("\\x%02x" % byte)
                at += 1
                continue
            character = text[at:at + length].decode("utf-8")
            point = ord(character)
            if point <= 0x9F or 0x202A <= point <= 0x202E or 0x2066 <= point <= 0x2069:
                out.append("\\u%04x" % point)
            else:
                out.append(character)
            at += length
            continue
        named = {0x5C: "\\\\", 0x0A: "\\n", 0x09: "\\t", 0x0D: "\\r", 0x1B: "\\e"}
        if byte in named:
            out.append(named[byte])
        elif byte < 0x20 or byte == 0x7F:
            out.append("\\x%02x" % byte)
        else:
            out.append(chr(byte))
        at += 1
    return "".join(out)


def utf8_length(text, at):
    lead = text[at]
    if 0xC2 <= lead <= 0xDF:
        length, least, point = 2, 0x80, lead & 0x1F
    elif 0xE0 <= lead <= 0xEF:
        length, least, point = 3, 0x800, lead & 0x0F
    elif 0xF0 <= lead <= 0xF4:
        length, least, point = 4, 0x10000, lead & 0x07
    else:
        return 0
    if len(text) - at < length:
        return 0
    for byte in text[at + 1:at + length]:
        if byte & 0xC0 != 0x80:
            return 0
        point = (point << 6) | (byte & 0x3F)
    if point < least or point > 0x10FFFF or 0xD800 <= point <= 0xDFFF:
        return 0
    return length


def utc_text(seconds):
    if seconds < -377705116800 or seconds >= 253402300800:
        return "@%d" % seconds
    days, in_day = divmod(seconds, 86400)
    days += 719468
    era = (days if days >= 0 else days - 146096) // 146097
    day_of_era = days - era * 146097
    year_of_era = (day_of_era - day_of_era // 1460 + day_of_era // 36524
                   - day_of_era // 146096) // 365
    day_of_year = day_of_era - (365 * year_of_era + year_of_era // 4 - year_of_era // 100)
    shifted = (5 * day_of_year + 2) // 153
    day = day_of_year - (153 * shifted + 2) // 5 + 1
    month = shifted + 3 if shifted < 10 else shifted - 9
    year = year_of_era + era * 400 + (1 if month <= 2 else 0)
    return "%s%04d-%02d-%02dT%02d:%02d:%02dZ" % (
        "-" if year < 0 else "", abs(year), month, day,
        in_day // 3600, in_day // 60 % 60, in_day % 60)


class Selection:
    """The PATHs a run asks for, compared with the stored names as they are stored, after a
    trailing "/" is taken off: a PATH takes the item of its name and everything below it, by
    whole parts ("a" takes "a" and "a/b", never "ab"). No PATH takes everything."""

    def __init__(self, paths):
        self.paths = []
        for path in paths:
            path = os.fsencode(path)
            if path.endswith(b"/"):
                path = path[:-1]
            if path not in self.paths:
                self.paths.append(path)
        self.matched = set()

    def selects(self, name):
        if not self.paths:
            return True
        taken = False
        for path in self.paths:
            if name == path or name.startswith(path + b"/"):
                self.matched.add(path)
                taken = True
        return taken

    def on_the_way(self, name):
        """Whether name is a folder above a PATH that something matched."""
        return any(path in self.matched and path.startswith(name + b"/") for path in self.paths)

    def say_unmatched(self):
        """Names each PATH that matched nothing: the status it costs."""
        status = DONE
        for path in self.paths:
            if path not in self.matched:
                say("%s -- nothing of this path is in the archive (see --list for its names)"
                    % escaped(path))
                status = PROBLEMS
        return status


def list_text(index, selection):
    rows = ["size\tstored\tratio\tkind\tbits\ttime\ttarget\tname"]
    for entry in index.entries:
        if not selection.selects(entry.name):
            continue
        usable = entry.usable()
        ratio = "-"
        if usable and entry.size > 0:
            ratio = "%.1f%%" % (entry.stored * 100.0 / entry.size)
        rows.append("\t".join([
            str(entry.size) if usable else "-", str(entry.stored) if usable else "-", ratio,
            "file", "-" if entry.bits is None else "%04o" % entry.bits,
            "-" if entry.time is None else utc_text(entry.time), "-", escaped(entry.name)]))
    for path, bits, time in index.folders:
        if not selection.selects(path):
            continue
        rows.append("\t".join(["-", "-", "-", "folder", "%04o" % bits, utc_text(time), "-",
                               escaped(path)]))
    for path, target in index.links:
        if not selection.selects(path):
            continue
        rows.append("\t".join(["-", "-", "-", "link", "-", "-", escaped(target), escaped(path)]))
    return "\n".join(rows) + "\n"


# --- §14: unpacking -----------------------------------------------------------------------

def storable(path):
    if len(path) > MOST_PATH_BYTES:
        return False
    for part in path.split(b"/"):
        if not part or len(part) > MOST_PART_BYTES or part in (b".", b".."):
            return False
        if any(byte < 0x20 or byte == 0x7F or byte == 0x5C for byte in part):
            return False
    return True


class Claims:
    """The names given out so far (§14.2)."""
    FILE, FOLDER, LINK = "file", "folder", "link"

    def __init__(self):
        self.claims = {}
        self.displaced = set()
        self.link_folders = set()   # folders only links lie in so far
        self.files_over_links = set()  # such folders a file took: the links below are refused

    def take(self, path, kind):
        """None when claimed, else why not: "taken", "under link" or "under file"."""
        parts = path.split(b"/")
        for count in range(1, len(parts)):
            above = self.claims.get(b"/".join(parts[:count]))
            if above is not None and above != Claims.FOLDER:
                return "under " + above
        held = self.claims.get(path)
        if held is not None:
            if kind == Claims.FILE and held == Claims.LINK:
                self.claims[path] = Claims.FILE
                self.displaced.add(path)
                return None
            if kind == Claims.FILE and path in self.link_folders:
                self.link_folders.discard(path)
                self.files_over_links.add(path)
            elif not (kind == Claims.FOLDER and held == Claims.FOLDER):
                return "taken"
        self.claims[path] = kind
        for count in range(1, len(parts)):
            above = b"/".join(parts[:count])
            if above not in self.claims:
                self.claims[above] = Claims.FOLDER
                if kind == Claims.LINK:
                    self.link_folders.add(above)
            elif kind != Claims.LINK:
                self.link_folders.discard(above)
        return None

    def under_file(self, path):
        parts = path.split(b"/")
        return any(b"/".join(parts[:count]) in self.files_over_links
                   for count in range(1, len(parts)))


REFUSALS = {"unsafe": "its name is not a safe relative path",
            "nul target": "its target holds a NUL byte",
            "taken": "an earlier item of the archive has its name",
            "under link": "its path runs through a link of the archive",
            "under file": "its path runs through a file of the archive"}


class Plan:
    def __init__(self, index):
        claims = Claims()
        self.refused = []        # (path, is a link, why)
        links = []
        # Folders and links come only with relative paths (§8). A link whose target holds
        # a 0x00 byte claims no name, as one of an unsafe name.
        for path, target in index.links:
            why = ("unsafe" if not storable(path) else "nul target" if b"\0" in target
                   else claims.take(path, Claims.LINK))
            if why:
                self.refused.append((path, True, why))
            else:
                links.append((path, target))
        self.entry_refusals = []
        for entry in index.entries:
            self.entry_refusals.append(
                "unsafe" if not storable(entry.name) else claims.take(entry.name, Claims.FILE))
        self.links = []
        for path, target in links:
            if path in claims.displaced:
                self.refused.append((path, True, "taken"))
            elif claims.under_file(path):
                self.refused.append((path, True, "under file"))
            else:
                self.links.append((path, target))
        self.folders = []
        for path, bits, time in index.folders:
            why = "unsafe" if not storable(path) else claims.take(path, Claims.FOLDER)
            if why:
                self.refused.append((path, False, why))
            else:
                self.folders.append((path, bits, time))
        self.folders.sort(key=lambda folder: -folder[0].count(b"/"))


class Destination:
    """The folder unpacked into, every folder below it reached one part at a time, never
    through a link (§14.3)."""

    def __init__(self, path):
        self.root = os.open(path, os.O_RDONLY | os.O_DIRECTORY)
        self.umask = os.umask(0)
        os.umask(self.umask)
        self.count = 0

    def reach(self, parts):
        """A descriptor of the folder parts below the root (the caller closes it), or None."""
        at = os.dup(self.root)
        for part in parts:
            try:
                os.mkdir(part, 0o777, dir_fd=at)
            except FileExistsError:
                pass
            except OSError:
                os.close(at)
                return None
            try:
                below = os.open(part, os.O_RDONLY | os.O_DIRECTORY | os.O_NOFOLLOW, dir_fd=at)
            except OSError:
                os.close(at)
                return None
            os.close(at)
            at = below
        return at

    def temporary(self, folder, mode):
        while True:
            self.count += 1
            name = ".quillpack-read-%d-%d" % (os.getpid(), self.count)
            try:
                return name, os.open(name, os.O_WRONLY | os.O_CREAT | os.O_EXCL | os.O_NOFOLLOW,
                                     mode, dir_fd=folder)
            except FileExistsError:
                continue


def set_time(descriptor, time):
    try:
        os.utime(descriptor, (time, time))
    except (OSError, OverflowError, ValueError):
        pass  # a time the file system cannot hold: the file keeps the time of its writing


def place(folder, temporary, name, replace):
    """Puts the complete file under its name: "placed", "kept" (its name was taken) or an
    OSError's reason."""
    try:
        if replace:
            os.rename(temporary, name, src_dir_fd=folder, dst_dir_fd=folder)
            return "placed"
        try:
            os.link(temporary, name, src_dir_fd=folder, dst_dir_fd=folder, follow_symlinks=False)
        except FileExistsError:
            return "kept"
        except OSError as error:
            if error.errno not in (errno.EPERM, errno.ENOTSUP, errno.EOPNOTSUPP, errno.EMLINK):
                raise
            try:
                os.lstat(name, dir_fd=folder)
                return "kept"
            except FileNotFoundError:
                os.rename(temporary, name, src_dir_fd=folder, dst_dir_fd=folder)
                return "placed"
        os.unlink(temporary, dir_fd=folder)
        return "placed"
    except OSError as error:
        return error.strerror or str(error)


class Unpacker:
    def __init__(self, archive, folder, replace, selection):
        self.archive = archive
        self.selection = selection
        self.destination = Destination(folder) if folder is not None else None
        self.replace = replace
        self.status = DONE

    def problem(self, text, status=PROBLEMS):
        say(text)
        self.status = max(self.status, status)

    def run(self):
        index = self.archive.index
        plan = Plan(index)
        starts = self.archive.blocks()
        # Names are claimed over the whole archive, then the run narrowed to what is asked:
        # the blocks of the entries not asked for are never read.
        selection = self.selection
        for number, entry in enumerate(index.entries):
            if not selection.selects(entry.name):
                continue
            why = plan.entry_refusals[number]
            if why == "unsafe" or (why is None and not self.inflatable(entry, starts[number])):
                self.problem("%s -- cannot be extracted: it is damaged in the archive"
                             % escaped(entry.name))
            elif why is not None:
                self.problem("%s -- not written: %s" % (escaped(entry.name), REFUSALS[why]))
            else:
                self.entry(number, entry, starts[number])
        links = [link for link in plan.links if selection.selects(link[0])]
        folders_asked = [selection.selects(folder[0]) for folder in plan.folders]
        refused_asked = [selection.selects(item[0]) for item in plan.refused]
        # Folders on the way to a PATH that matched are made with their bits and times.
        folders = [folder for folder, asked in zip(plan.folders, folders_asked)
                   if asked or selection.on_the_way(folder[0])]
        refused = [item for item, asked in zip(plan.refused, refused_asked)
                   if asked or (not item[1] and selection.on_the_way(item[0]))]
        if self.destination is not None:
            for path, is_link, why in refused:
                if is_link:
                    self.refuse_item(path, is_link, why)
            self.make_links(links)
            for path, is_link, why in refused:
                if not is_link:
                    self.refuse_item(path, is_link, why)
            self.finish_folders(folders)
        else:
            for path, is_link, why in refused:
                self.refuse_item(path, is_link, why)
        self.status = max(self.status, selection.say_unmatched())
        return self.status

    def refuse_item(self, path, is_link, why):
        self.problem("%s -- %s not made: %s" % (escaped(path), "link" if is_link else "folder",
                                                REFUSALS[why]))

    @staticmethod
    def inflatable(entry, start):
        return entry.usable() and could_inflate_to(entry.stored, entry.size) and start >= 0

    def entry(self, number, entry, start):
        pieces = self.archive.entry_pieces(number, start, entry)
        if self.destination is None:
            if pieces is None or not inflate_exactly(pieces, entry.size):
                self.problem("%s -- cannot be extracted: it is damaged in the archive"
                             % escaped(entry.name))
            return
        parts = entry.name.split(b"/")
        folder = self.destination.reach(parts[:-1])
        if folder is None:
            self.problem("%s -- not written: its folder cannot be made or is no folder"
                         % escaped(entry.name), NOT_WRITTEN)
            return
        try:
            self.write_entry(folder, parts[-1], entry, pieces)
        finally:
            os.close(folder)

    def write_entry(self, folder, name, entry, pieces):
        mode = 0o666 if entry.bits is None else entry.bits
        try:
            temporary, descriptor = self.destination.temporary(folder, mode)
        except OSError as error:
            self.problem("%s -- not written: %s" % (escaped(entry.name), error.strerror),
                         NOT_WRITTEN)
            return
        placed = None
        try:
            with os.fdopen(descriptor, "wb") as out:
                good = pieces is not None and inflate_exactly(pieces, entry.size, out.write)
                out.flush()
                if good:
                    os.fchmod(out.fileno(), mode & ~self.destination.umask)
                    if entry.time is not None:
                        set_time(out.fileno(), entry.time)
            if not good:
                self.problem("%s -- cannot be extracted: it is damaged in the archive"
                             % escaped(entry.name))
                return
            placed = place(folder, temporary, name, self.replace)
        except OSError as error:
            placed = error.strerror or str(error)
        finally:
            if placed != "placed":
                try:
                    os.unlink(temporary, dir_fd=folder)
                except OSError:
                    pass
        if placed == "kept":
            self.problem("%s -- kept: a file of that name is there already" % escaped(entry.name))
        elif placed not in (None, "placed"):
            self.problem("%s -- not written: %s" % (escaped(entry.name), placed), NOT_WRITTEN)

    def make_links(self, links):
        for path, target in links:
            parts = path.split(b"/")
            folder = self.destination.reach(parts[:-1])
            try:
                if folder is None:
                    raise OSError(errno.ENOENT, "its folder cannot be made")
                os.symlink(target, parts[-1], dir_fd=folder)
            except FileExistsError:
                pass  # something holds its place: left as it is
            except OSError:
                say("%s -- cannot be extracted" % escaped(path))
            finally:
                if folder is not None:
                    os.close(folder)

    def finish_folders(self, folders):
        # Every folder made first, then given its bits and time deepest first.
        for path, bits, time in folders:
            made = self.destination.reach(path.split(b"/"))
            if made is not None:
                os.close(made)
        for path, bits, time in folders:
            made = self.destination.reach(path.split(b"/"))
            try:
                if made is None:
                    raise OSError(errno.ENOENT, "it cannot be made")
                os.fchmod(made, bits & 0o777 & ~self.destination.umask)
                set_time(made, time)
            except OSError:
                say("%s -- cannot be extracted" % escaped(path))
            finally:
                if made is not None:
                    os.close(made)


# --- the command --------------------------------------------------------------------------

def utf16_units(password):
    if password.startswith(b"\xef\xbb\xbf"):
        password = password[3:]
    units, at = 0, 0
    while at < len(password):
        if password[at] < 0x80:
            units, at = units + 1, at + 1
            continue
        length = utf8_length(password, at)
        if length == 0:
            units, at = units + 1, at + 1
        else:
            units, at = units + (2 if length == 4 else 1), at + length
    return units


def ask_password():
    """The password typed on the terminal, without echo; never read from a pipe."""
    if os.name != "nt":
        try:
            os.close(os.open("/dev/tty", os.O_RDWR | os.O_NOCTTY))
        except OSError:
            raise Refusal("there is no terminal to ask the password on", USAGE)
    try:
        return getpass.getpass("Password: ").encode("utf-8", "surrogateescape")
    except (EOFError, OSError):
        raise Refusal("there is no terminal to ask the password on", USAGE)


def read_password(arguments):
    if arguments.password_file is not None:
        try:
            if arguments.password_file == "-":
                data = sys.stdin.buffer.readline(MOST_PASSWORD_BYTES + 3)
            else:
                with open(arguments.password_file, "rb") as source:
                    data = source.readline(MOST_PASSWORD_BYTES + 3)
        except OSError as error:
            raise Refusal("the password file %s cannot be read: %s"
                          % (arguments.password_file, error.strerror), USAGE)
        line = data[:-1] if data.endswith(b"\n") else data
    else:
        line = ask_password()
    if line.endswith(b"\r"):
        line = line[:-1]
    if len(line) > MOST_PASSWORD_BYTES:
        raise Refusal("the password is longer than %d bytes" % MOST_PASSWORD_BYTES, USAGE)
    if utf16_units(line) == 0:
        raise Refusal("A password is needed.", USAGE)
    if utf16_units(line) < LEAST_PASSWORD_UNITS:
        raise Refusal("The password must be at least %d characters long." % LEAST_PASSWORD_UNITS,
                      USAGE)
    return line


def run(arguments):
    if arguments.extract_to is not None and not os.path.isdir(arguments.extract_to):
        raise Refusal("%s is no folder" % arguments.extract_to, USAGE)
    archive = Archive(arguments.archive)
    listing = arguments.list
    password = b""
    if archive.sealed():
        check_sealing_modules()
    if archive.sealed() or not listing:
        password = read_password(arguments)
    archive.open(password)
    index = archive.index
    empty = not index.entries and not index.folders and not index.links
    selection = Selection(arguments.paths)
    if listing:
        if empty:
            say("No files found in archive.")
        sys.stdout.write(list_text(index, selection))
        sys.stdout.flush()
        status = DONE
        for entry in index.entries:
            if selection.selects(entry.name) and not entry.usable():
                say("%s -- its sizes are damaged in the archive" % escaped(entry.name))
                status = PROBLEMS
        return max(status, selection.say_unmatched())
    if empty:
        say("No files found in archive.")
        return selection.say_unmatched()
    if archive.keys is None and not verifier_matches(password, *archive.verifier()):
        raise Refusal(WRONG_PASSWORD)
    try:
        return Unpacker(archive, arguments.extract_to, arguments.overwrite, selection).run()
    except OSError as error:
        raise Refusal("%s cannot be unpacked into: %s" % (arguments.extract_to, error.strerror),
                      NOT_WRITTEN)


def main():
    parser = argparse.ArgumentParser(
        description="Lists, tests or unpacks a Quillpack archive without running it.")
    verbs = parser.add_mutually_exclusive_group(required=True)
    verbs.add_argument("-l", "--list", action="store_true", help="list what the archive holds")
    verbs.add_argument("-t", "--test", action="store_true", help="test every entry")
    verbs.add_argument("-d", "--extract-to", metavar="DIR", help="unpack into DIR")
    parser.add_argument("--password-file", metavar="FILE",
                        help="the password is the first line of FILE (- for standard input)")
    parser.add_argument("--overwrite", action="store_true",
                        help="replace files of the archive's names in DIR")
    parser.add_argument("archive", metavar="ARCHIVE")
    parser.add_argument("paths", metavar="PATH", nargs="*",
                        help="take only these stored paths, each with everything below it")
    arguments = parser.parse_args()
    try:
        return run(arguments)
    except Refusal as refusal:
        say(str(refusal))
        return refusal.status
    except MemoryError:
        say("memory ran out")
        return NOT_WRITTEN
    except KeyboardInterrupt:
        return 130


if __name__ == "__main__":
    sys.exit(main())
