// Placeholder: the password verifier is being written.
#include "engine/archive_engine.h"

std::int16_t ArchiveEngine::MakeVerifier(const std::string&, std::vector<std::uint32_t>&) { return 0; }
std::int16_t ArchiveEngine::CheckPassword(const std::string&, const std::vector<const unsigned char*>&) { return -1; }
