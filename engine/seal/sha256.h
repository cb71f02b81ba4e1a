// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <memory>
#include <string>

// SHA-256 over bytes given piece by piece (libsodium's crypto_hash_sha256), for checking
// a file against a digest known in advance.
namespace seal {

class Sha256 {
public:
    Sha256();
    ~Sha256();
    Sha256(const Sha256&) = delete;
    Sha256& operator=(const Sha256&) = delete;

    void Update(const unsigned char* bytes, std::size_t length);
    // The digest of everything given, as 64 lower-case hexadecimal digits. Once only.
    std::string FinalHex();

private:
    struct State;
    std::unique_ptr<State> state;
};

}  // namespace seal
