#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
# The program and the second reader (contrib/quillpack_read.py) on the same changed archives:
# a plain archive of a tree (files, an empty file, folders, links) whose entry lines, and
# whose records (the extension's CRC-32 made to match again), get a few bytes changed at a
# time, from a fixed seed. Each verb (--list, -t, -d) must end with the same status from both,
# --list must print the same lines, and -d must make the same items with the same bytes.
#   second_reader_mutations.py PROGRAM READER
import os
import random
import shutil
import struct
import subprocess
import sys
import tempfile
import zlib

AREA = 102400
ROUNDS = 120


def main():
    program, reader = (os.path.abspath(path) for path in sys.argv[1:])
    with tempfile.TemporaryDirectory() as folder:
        os.chdir(folder)
        return read_alike(program, reader)


def read_alike(program, reader):
    with open("pw", "w") as out:
        out.write("correct horse\n")
    for path in ("tree/top/sub/deeper", "tree/top/empty"):
        os.makedirs(path)
    for path, text in (("tree/top/sub/a.txt", "x\n"), ("tree/top/sub/deeper/b.txt", "yy\n"),
                       ("tree/top/e", "")):
        with open(path, "w") as out:
            out.write(text)
    os.symlink("a.txt", "tree/top/sub/la")
    os.symlink("../sub", "tree/top/lsub")
    made = subprocess.run([program, "-q", "--password-file", "pw", "--no-encrypt", "-o",
                           "tree.run", "tree/top"])
    if made.returncode != 0:
        print("FAIL: the archive not made")
        return 1
    with open("tree.run", "rb") as source:
        archive = bytearray(source.read())
    area = len(archive) - AREA
    nul = archive.index(0, area)
    records = struct.unpack_from("<I", archive, nul + 7)[0]
    assert archive[nul + 1:nul + 5] == b"QPX\x1a", "the tree's archive has an extension"
    random.seed(26)
    failures = 0
    for round_number in range(ROUNDS):
        changed = bytearray(archive)
        in_records = round_number % 2 == 1
        for _ in range(random.randint(1, 3)):
            if in_records:
                at = random.randrange(nul + 11, nul + 11 + records)
                changed[at] = random.choice(b"/.\0\1\2\3\4\5\6\x10\x11\x80\xff")
            else:
                # The lines only: the markers around them stay.
                at = random.randrange(area + 6, nul - 7)
                changed[at] = random.choice(b"/.\t\n|0a\\x-+ ")
        if in_records:
            struct.pack_into("<I", changed, nul + 11 + records,
                             zlib.crc32(bytes(changed[nul + 1:nul + 11 + records])))
        with open("changed.run", "wb") as out:
            out.write(changed)
        answers = []
        for command in ([program, "--password-file", "pw", "--tab"],
                        ["/usr/bin/python3", reader, "--password-file", "pw"]):
            out = "out-%d" % len(answers)
            shutil.rmtree(out, ignore_errors=True)
            os.mkdir(out)
            listed = subprocess.run(command + ["--list", "changed.run"], capture_output=True)
            command = [part for part in command if part != "--tab"]
            tested = subprocess.run(command + ["-t", "changed.run"], capture_output=True)
            unpacked = subprocess.run(command + ["-d", out, "changed.run"], capture_output=True)
            answers.append((listed.returncode, tested.returncode, unpacked.returncode,
                            listed.stdout))
        same_items = subprocess.run(["diff", "-r", "--no-dereference", "out-0", "out-1"],
                                    capture_output=True).returncode == 0
        if answers[0] != answers[1] or not same_items:
            failures += 1
            print("FAIL round %d (%s): program %s, reader %s%s" % (
                round_number, "records" if in_records else "lines", answers[0][:3],
                answers[1][:3], "" if same_items else ", other items unpacked"))
    print("%d of %d changed archives read alike" % (ROUNDS - failures, ROUNDS))
    return 1 if failures else 0


sys.exit(main())
