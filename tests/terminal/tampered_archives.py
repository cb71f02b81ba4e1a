#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
# Makes the tampered archives of tampered_archives_test.sh from a plain and a sealed
# archive of the same sources (six.txt, big.bin of several pieces, notes.txt, a folder):
#   tampered_archives.py PLAIN SEALED FOLDER
# The layout read and changed here: the index area is the last 102400 bytes; the index
# text ends at its first NUL; then the extension "QPX\x1a" | version u16 | records'
# length u32 | records | CRC-32 u32 (records: type u16 | flags u8 | length u32 | payload,
# little-endian), then zero filler. The eight bytes before the area are the verifier;
# the blocks lie before it, in the order of the entry lines "name\tsize|stored\n".
import os
import random
import struct
import sys
import zlib

AREA = 102400
VERIFIER = 8


class Archive:
    def __init__(self, data):
        self.front = data[:-AREA]
        area = data[-AREA:]
        nul = area.index(0)
        self.text = area[:nul]
        rest = area[nul + 1:]
        assert rest[:4] == b"QPX\x1a", "the archive has an extension"
        self.version, length = struct.unpack_from("<HI", rest, 4)
        body = rest[10:10 + length]
        self.records = []
        at = 0
        while at < len(body):
            kind, flags, size = struct.unpack_from("<HBI", body, at)
            self.records.append([kind, flags, body[at + 7:at + 7 + size]])
            at += 7 + size

    def extension(self, version=None, length_change=0):
        body = b"".join(struct.pack("<HBI", k, f, len(p)) + p for k, f, p in self.records)
        head = b"QPX\x1a" + struct.pack("<HI", self.version if version is None else version,
                                        len(body) + length_change)
        covered = head + body
        if length_change > 0:
            covered += b"\0" * length_change
        return head + body + struct.pack("<I", zlib.crc32(covered))

    def bytes(self, after=None, text=None):
        after = self.extension() if after is None else after
        area = (self.text if text is None else text) + b"\0" + after
        assert len(area) <= AREA
        return self.front + area + b"\0" * (AREA - len(area))

    # The entry lines: [name, size, stored] in order.
    def lines(self):
        body = self.text[len(b"*IDX*\n"):-len(b"*EIDX*")]
        return [[name, *map(int, sizes.split(b"|"))]
                for name, sizes in (line.split(b"\t") for line in body.split(b"\n") if line)]

    def blocks_start(self):
        return len(self.front) - VERIFIER - sum(l[2] for l in self.lines())

    def with_lines(self, lines):
        self.text = b"*IDX*\n" + b"".join(b"%s\t%d|%d\n" % tuple(l) for l in lines) + b"*EIDX*"

    def entry(self, name):
        return next(i for i, l in enumerate(self.lines()) if l[0].endswith(name))

    # Puts extra after the block of entry i, whose stored size grows by as much.
    def bytes_after_block(self, i, extra):
        lines = self.lines()
        blocks_end = len(self.front) - VERIFIER
        start = blocks_end - sum(l[2] for l in lines)
        end = start + sum(l[2] for l in lines[:i + 1])
        self.front = self.front[:end] + extra + self.front[end:]
        lines[i][2] += len(extra)
        self.with_lines(lines)


def load(path):
    with open(path, "rb") as source:
        return Archive(source.read())


def main():
    plain_path, sealed_path, folder = sys.argv[1:]
    os.makedirs(folder, exist_ok=True)
    rows = {}

    def row(name, data):
        rows[name] = data

    plain = load(plain_path)
    sealed = load(sealed_path)
    row("Untouched_Plain", plain.bytes())
    row("Untouched_Sealed", sealed.bytes())

    extension = bytearray(plain.extension())
    extension[-1] ^= 1
    row("ExtensionCrcFlipped", plain.bytes(bytes(extension)))
    row("ExtensionLengthsLie", plain.bytes(plain.extension(length_change=1)))
    row("ExtensionVersion0", plain.bytes(plain.extension(version=0)))
    row("ExtensionVersion2", plain.bytes(plain.extension(version=2)))

    a = load(plain_path)
    a.records.append([99, 1, b"x"])
    row("UnknownCriticalRecord", a.bytes())

    a = load(plain_path)
    a.records += [r for r in sealed.records if r[0] == 16]
    row("SealedRecordBesidePlainLines", a.bytes())

    a = load(plain_path)
    a.records.append([3, 0, struct.pack("<I", 1000) + struct.pack("<Hq", 0o644, 0)])
    row("AttributesOutOfRange", a.bytes())

    a = load(sealed_path)
    for record in a.records:
        if record[0] == 16:
            record[2] = record[2][:-1]
    row("SealedRecordMalformed", a.bytes())

    # A scheme this version does not know is refused before anything is derived or opened
    # (the padding's own rows need sealing: tests/engine/tampered_archive_test.cpp).
    a = load(sealed_path)
    for record in a.records:
        if record[0] == 16:
            record[2] = bytes([3]) + record[2][1:]
    row("SealedSchemeOfALaterVersion", a.bytes())

    for name, archive in (("Plain", plain), ("Sealed", sealed)):
        extension = bytearray(archive.extension())
        extension[0] ^= 1
        row("ExtensionMagicFlipped_" + name, archive.bytes(bytes(extension)))
    row("JunkAfterTheExtension", plain.bytes(plain.extension() + b"\0\0junk"))
    row("JunkAfterTheIndexText", plain.bytes(b"\0\0\x01"))
    row("EndMarkerChanged", plain.bytes(text=plain.text[:-6] + b"*EIDY*"))
    row("NoLineFeedBeforeTheEndMarker", plain.bytes(text=plain.text[:-7] + plain.text[-6:]))
    row("AllAfterTheNulZeroed_Sealed", sealed.bytes(b""))
    words = bytearray(sealed.bytes())
    words[-AREA - VERIFIER] ^= 0x01
    row("VerifierWordsChanged_Sealed", bytes(words))

    def claimed(name, size_of, drop_table=False):
        a = load(plain_path)
        lines = a.lines()
        i = a.entry(name)
        lines[i][1] = size_of(lines[i][1])
        a.with_lines(lines)
        if drop_table:
            before = len(a.records)
            a.records = [r for r in a.records if r[0] != 6]
            assert len(a.records) < before, "the plain archive has a piece table"
        return a.bytes()

    row("SixBytesClaimedAs100", claimed(b"six.txt", lambda size: 100))
    row("PiecesClaimed1000More", claimed(b"big.bin", lambda size: size + 1000))
    row("PiecesClaimedTwice", claimed(b"big.bin", lambda size: 2 * size))
    row("PiecesClaimed1000More_NoTable", claimed(b"big.bin", lambda size: size + 1000, True))
    row("PiecesClaimedTwice_NoTable", claimed(b"big.bin", lambda size: 2 * size, True))

    a = load(plain_path)
    at = a.blocks_start()
    a.front = a.front[:at] + b"junk" + a.front[at:]
    row("JunkBetweenTheProgramAndTheBlocks", a.bytes())
    # Fronts: none a program whose headers say where it ends, or one that ends past the
    # first block (its section table, last in the program, cut short by 10 bytes; the
    # bytes cut hold no field that tells an end).
    a = load(plain_path)
    at = a.blocks_start()
    a.front = random.Random(25).randbytes(at) + a.front[at:]
    row("RandomBytesInFront", a.bytes())
    a = load(plain_path)
    a.front = a.front[:40] + a.front[at:]
    row("TruncatedProgramHeader", a.bytes())
    a = load(plain_path)
    program = a.front[:at]
    table, entry_size, count = struct.unpack_from("<Q", program, 40)[0], *struct.unpack_from("<HH", program, 58)
    assert program[:5] == b"\x7fELF\x02" and table + entry_size * count == at, "the section table is last"
    a.front = program[:-10] + a.front[at:]
    row("ProgramEndPastTheFirstBlock", a.bytes())
    a = load(plain_path)
    a.front = program[:58] + struct.pack("<H", 1) + a.front[60:]
    row("ProgramHeadersThatDoNotHold", a.bytes())

    a = load(plain_path)
    lines = a.lines()
    lines[a.entry(b"six.txt")][2] += 1
    a.with_lines(lines)
    row("StoredSizeThatLies", a.bytes())

    for name, entry in (("BytesAfterTheStreamEnd", b"notes.txt"),
                        ("BytesAfterTheStreamEnd_Pieces", b"big.bin")):
        a = load(plain_path)
        a.bytes_after_block(a.entry(entry), b"after the end")
        row(name, a.bytes())

    # Hostile trees: records no reader may make, and files through the archive's links.
    def folder_record(path):
        return [2, 0, struct.pack("<Hq", 0o755, 0) + path]

    def link_record(path, target):
        return [4, 0, struct.pack("<I", len(path)) + path + target]

    a = load(plain_path)
    a.records += [folder_record(b"../up"), folder_record(b"/abs"), folder_record(b"src/six.txt")]
    row("HostileFolderRecords", a.bytes())
    a = load(plain_path)
    a.records += [link_record(b"../l", b"x"), link_record(b"/abs", b"x"), link_record(b"src/m", b"one"),
                  link_record(b"src/m", b"two"), link_record(b"src/m/n", b"x")]
    row("HostileLinkRecords", a.bytes())

    def through(links, folders=()):
        a = load(plain_path)
        lines = a.lines()
        lines[a.entry(b"six.txt")][0] = b"src/l/six.txt"
        a.with_lines(lines)
        a.records += [link_record(path, target) for path, target in links]
        a.records += [folder_record(path) for path in folders]
        return a.bytes()

    row("FileThroughALink", through([(b"src/l", b"..")]))
    row("FileThroughALinkToALink", through([(b"src/k", b".."), (b"src/l", b"k")]))
    row("FileThroughAFolderAndALinkOfOneName", through([(b"src/l", b"..")], [b"src/l"]))
    a = load(plain_path)
    a.records.append(link_record(b"src/six.txt", b"elsewhere"))
    row("FileAndLinkOfOneName", a.bytes())
    a = load(plain_path)
    a.records.append(link_record(b"src/six.txt/l", b"elsewhere"))
    row("LinkUnderAFile", a.bytes())

    # Cut at its NUL, the target would point elsewhere: the link is named and not made.
    a = load(plain_path)
    a.records.append(link_record(b"src/l", b"six.txt\0/../../up"))
    row("LinkWhoseTargetHoldsANul", a.bytes())

    # Folders and links speak of paths: without the relative paths record (names flat)
    # no writer makes them, and none may be dropped without a word.
    for name, record in (("FolderWithoutRelativePaths", folder_record(b"src/empty")),
                         ("LinkWithoutRelativePaths", link_record(b"src/l", b"six.txt"))):
        a = load(plain_path)
        a.records = [r for r in a.records if r[0] != 1] + [record]
        row(name, a.bytes())

    # A line without a usable stored size (big.bin's, the first) is that entry's damage;
    # the other stored sizes must still fit before the index, and what they leave there
    # (here junk after the program) may be that entry's block.
    def without_stored_size(a):
        lines = a.lines()
        first = b"%s\t%d|%d\n" % tuple(lines[0])
        a.text = a.text.replace(first, b"%s\t%d\n" % tuple(lines[0][:2]))
        return a

    row("LineWithoutAStoredSize", without_stored_size(load(plain_path)).bytes())
    a = load(plain_path)
    lines = a.lines()
    lines[a.entry(b"six.txt")][2] = 1 << 40
    a.with_lines(lines)
    row("StoredSizeThatLiesBesideALineWithoutOne", without_stored_size(a).bytes())
    a = load(plain_path)
    at = a.blocks_start()
    a.front = a.front[:at] + b"junk" + a.front[at:]
    row("JunkAfterTheProgramBesideALineWithoutAStoredSize", without_stored_size(a).bytes())

    # An area pointing at an index block holds no entry line: a reader that does not know
    # the record would unpack those lines instead.
    a = load(plain_path)
    index = a.text + b"\0" + a.extension()
    block = zlib.compress(index, 4)
    a.front = a.front[:-VERIFIER] + block + a.front[-VERIFIER:]
    a.records = [[5, 1, struct.pack("<QQ", len(block), len(index))]]
    row("IndexBlockWithoutLinesBesideIt", a.bytes(text=b"*IDX*\n*EIDX*"))
    row("LinesBesideAnIndexBlock", a.bytes())

    for name, data in rows.items():
        with open(os.path.join(folder, name + ".run"), "wb") as out:
            out.write(data)


main()
