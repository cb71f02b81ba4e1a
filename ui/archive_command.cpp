// Placeholder: the archive/extract command is being written.
#include "ui/cselfextractor.h"

bool cselfextractor::ArchiveorExtractFiles() { return true; }
