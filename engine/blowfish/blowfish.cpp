// Placeholder: the cipher is being written.
#include "engine/blowfish/blowfish.h"

void BlowfishInit(BlowfishContext&, const unsigned char*, std::int32_t) {}
void BlowfishEncrypt(const BlowfishContext&, std::uint32_t&, std::uint32_t&) {}
void BlowfishDecrypt(const BlowfishContext&, std::uint32_t&, std::uint32_t&) {}
