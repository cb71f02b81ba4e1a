// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <cstdint>

// Writes length bytes of data at offset of the descriptor's file, except that every
// file-system block of it (aligned in the file) that holds only zeros is passed over: the
// file system leaves a hole there where it keeps holes, and reads zeros either way. A run
// of zeros shorter than a block, or not covering one whole aligned block, is written.
// blockSize: the file's block size, or 0 until it is known, looked up here the first time
// a block could be left out (a caller writing from several threads looks it up first with
// HoleBlockOf). writtenEnd: the end of the last byte this call wrote (offset when none),
// so that a caller whose file ends in a hole can set its size when done (ftruncate).
// False on any error, whose code errno then holds.
bool WriteLeavingHoles(int descriptor, std::uint64_t offset, const void* data,
                       std::size_t length, std::size_t& blockSize, std::uint64_t& writtenEnd);

// The block in which the file system of the descriptor's file keeps holes.
std::size_t HoleBlockOf(int descriptor);
