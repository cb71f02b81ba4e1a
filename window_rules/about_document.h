// SPDX-License-Identifier: MIT
#pragma once

// The rich-text document of the About dialog, untranslated, in the Qt face's rich-text
// HTML: the Qt dialog passes it through the translation lookup with the context "cAbout"
// and shows it as it is; the Win32 dialog reads its paragraphs, runs, links and image.
extern const char* const AboutDocument;
