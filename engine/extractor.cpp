// Placeholder: the extractor is being written.
#include "engine/archive_engine.h"

void ArchiveEngine::ParseIndex(std::vector<std::string>&, std::vector<std::string>&) {}
std::int16_t ArchiveEngine::LocateVerifier(std::vector<const unsigned char*>&) { return 0; }
std::int16_t ArchiveEngine::ExtractArchive(const std::string&, const std::string&, ProgressWindow*) { return -1; }
