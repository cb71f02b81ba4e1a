// SPDX-License-Identifier: MIT
#include "engine/seal/wipe.h"

#ifdef QUILLPACK_ENCRYPTION
#include <sodium.h>
#endif

namespace seal {

void Wipe(void* bytes, std::size_t length)
{
#ifdef QUILLPACK_ENCRYPTION
    sodium_memzero(bytes, length);
#else
    // Only in a build without libsodium (which makes no sealed archive): stores through a
    // volatile pointer, which the compiler must keep, in place of sodium_memzero.
    volatile unsigned char* byte = static_cast<volatile unsigned char*>(bytes);
    for (std::size_t i = 0; i < length; ++i)
        byte[i] = 0;
#endif
}

}  // namespace seal
