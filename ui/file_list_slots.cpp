// Placeholder: the file list and output path slots are being written.
#include "ui/cselfextractor.h"

bool cselfextractor::AddFiles() { return true; }
void cselfextractor::ClearFileList() {}
void cselfextractor::SelectOutputPath() {}
