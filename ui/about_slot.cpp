// Placeholder: the About dialog is being written.
#include "ui/cselfextractor.h"

void cselfextractor::About() {}
