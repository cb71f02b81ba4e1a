// SPDX-License-Identifier: MIT
#include "engine/seal/locked_text.h"

#include <algorithm>
#include <new>

#ifdef QUILLPACK_ENCRYPTION
#include <sodium.h>
#endif

#include "engine/seal/wipe.h"

namespace seal {

namespace {

// Manages one fixed buffer that is taken once, wiped before use and wiped again on release. A
// failed allocation leaves a null pointer and zero capacity, which the other methods accept.
char* Allocate(std::size_t capacity)
{
#ifdef QUILLPACK_ENCRYPTION
    if (sodium_init() < 0)
        return nullptr;
    return static_cast<char*>(sodium_malloc(capacity));
#else
    return new (std::nothrow) char[capacity];
#endif
}

}  // namespace

LockedText::LockedText(std::size_t capacity) : bytes(Allocate(std::max<std::size_t>(capacity, 1)))
{
    if (bytes) {
        this->capacity = capacity;
        Wipe(bytes, std::max<std::size_t>(capacity, 1));
    }
}

LockedText::~LockedText()
{
    if (!bytes)
        return;
#ifdef QUILLPACK_ENCRYPTION
    sodium_free(bytes);  // zeroes it
#else
    Wipe(bytes, std::max<std::size_t>(capacity, 1));
    delete[] bytes;
#endif
}

void LockedText::Keep(std::size_t kept)
{
    // Clamping first keeps capacity - size from wrapping: with capacity 8, Keep(20) gives size 8
    // and wipes nothing.
    size = std::min(kept, capacity);
    if (bytes)
        Wipe(bytes + size, capacity - size);
}

}  // namespace seal
