// Placeholder: the archive writer is being written.
#include "engine/archive_engine.h"

std::int16_t ArchiveEngine::BuildArchive(const std::vector<std::string>&, const std::string&,
                                         std::vector<std::string>&, const std::string&,
                                         ProgressWindow*) { return -1; }
std::int16_t ArchiveEngine::WriteArchive(const std::string&, std::vector<std::string>&,
                                         const std::string&, ProgressWindow*) { return -1; }
