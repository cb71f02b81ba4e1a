// SPDX-License-Identifier: MIT
// A build without libsodium: nothing is sealed or opened, and the faces say so.
#include <cstring>

#include "engine/seal/aead.h"
#include "engine/seal/archive_key.h"

namespace seal {

// Stands in for the cryptography with stubs that do no work: those with a status to return report
// failure, and the rest leave neutral output.
bool Available()
{
    return false;
}

Salt RandomSalt()
{
    return Salt();
}

ArchiveKey::ArchiveKey() = default;
ArchiveKey::~ArchiveKey() = default;

void ArchiveKey::SetFrom(const unsigned char*) {}

bool DerivePasswordKey(std::string_view, const Salt&, const KdfParameters&, unsigned char*)
{
    return false;
}

Derivation DeriveArchiveKey(std::string_view, const Salt&, const KdfParameters&,
                            const std::atomic<bool>&, std::unique_ptr<ArchiveKey>&)
{
    // The key pointer is left untouched, so the result alone tells the caller that no key was
    // made.
    return Derivation::Failed;
}

void AeadSeal(const unsigned char*, const unsigned char*, const unsigned char*, std::size_t,
              const unsigned char*, std::size_t length, unsigned char* out)
{
    // There is no status to return, so all length + TagSize bytes are zeroed rather than left
    // uninitialised: 10 bytes in give 26 zeros out.
    std::memset(out, 0, length + TagSize);
}

bool AeadOpen(const unsigned char*, const unsigned char*, const unsigned char*, std::size_t,
              const unsigned char*, std::size_t, unsigned char*)
{
    return false;
}

}  // namespace seal
