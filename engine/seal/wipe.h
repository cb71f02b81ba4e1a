// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <string>

// Zeroing of secrets a run held (a password's copies), in a way the compiler does not drop.
namespace seal {

void Wipe(void* bytes, std::size_t length);
// Zeroes the whole of text's buffer, beyond its length up to its capacity, and empties it.
void WipeString(std::string& text);

// Wipes a string when it goes out of scope, however the scope is left.
class WipedOnExit {
public:
    explicit WipedOnExit(std::string& text) : text(text) {}
    ~WipedOnExit() { WipeString(text); }
    WipedOnExit(const WipedOnExit&) = delete;
    WipedOnExit& operator=(const WipedOnExit&) = delete;

private:
    std::string& text;
};

}  // namespace seal
