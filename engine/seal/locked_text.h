// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <string_view>

// Text that must never lie in ordinary memory, such as a password as it is read: a buffer
// of a fixed capacity from libsodium (locked where the system allows, guarded by pages no
// one may touch, zeroed when freed); in a build without libsodium, ordinary memory zeroed
// when freed. Never copied; read as a view.
namespace seal {

class LockedText {
public:
    explicit LockedText(std::size_t capacity);
    ~LockedText();
    LockedText(const LockedText&) = delete;
    LockedText& operator=(const LockedText&) = delete;

    // False when the memory could not be had (capacity is then 0).
    bool Ready() const { return bytes != nullptr; }
    char* Data() { return bytes; }
    std::size_t Capacity() const { return capacity; }
    std::size_t Size() const { return size; }
    // Takes the first size bytes (at most the capacity) as the text; the rest is zeroed.
    void Keep(std::size_t size);
    std::string_view View() const { return std::string_view(bytes ? bytes : "", size); }

private:
    char* bytes = nullptr;
    std::size_t capacity = 0;
    std::size_t size = 0;
};

}  // namespace seal
