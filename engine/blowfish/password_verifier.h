// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The password verifier of a plain archive: two 32-bit words, one Blowfish block keyed
// with the password. It gates extraction and protects nothing: it is no key and no
// cipher for the stored files.
struct VerifierWords {
    std::uint32_t left = 0;   // stored first
    std::uint32_t right = 0;  // stored second
};

// The enciphered halves for password.
VerifierWords MakeVerifierWords(std::string_view password);

// Whether the stored halves were made with password.
bool VerifierMatches(std::string_view password, VerifierWords stored);

// The stored halves where the archive's verifier lies: locations holds the right half,
// then the left half, as the engine locates them; none unless both are there.
std::optional<VerifierWords> StoredVerifierWords(const std::vector<const unsigned char*>& locations);
