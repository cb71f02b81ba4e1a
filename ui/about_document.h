// SPDX-License-Identifier: MIT
#pragma once

// The rich-text document of the About dialog, untranslated. The dialog passes it through
// the translation lookup with the context "cAbout".
extern const char* const AboutDocument;
