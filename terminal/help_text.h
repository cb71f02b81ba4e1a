// SPDX-License-Identifier: MIT
#pragma once

#include <string>

namespace terminal {

// The version that --version prints and the manual page names.
extern const char* const Version;

// The text of --help for the program started under the given name. An archive's help
// puts the unpacking options first and says that archives are made by the plain program.
std::string HelpText(const std::string& programName, bool isArchive);

// The manual page quillpack(1) in man(7) markup, made from the same words as --help and
// dated date (the changelog's latest entry, so that a build of one release always writes
// the same page).
std::string ManualPage(const std::string& date);

}  // namespace terminal
