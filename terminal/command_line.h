// SPDX-License-Identifier: MIT
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace terminal {

// What the words after the program's name ask for. Window: no option of Quillpack's own
// was given; the toolkit's options and the bare files go to the window.
enum class Action { Window, Usage, Help, Version, Make, List, Test, Extract };

struct CommandLine {
    Action action = Action::Window;
    // Usage: one line that says what is wrong.
    std::string usageError;
    // Make: the archive to write.
    std::string output;
    // Extract: the folder to unpack into.
    std::string extractTo;
    // Make and Window: the files. List, Test and Extract: the archive named, if any, then
    // the stored paths to take (an archive run by itself takes every word as a path).
    std::vector<std::string> operands;
    std::optional<std::string> passwordFile;
    bool overwrite = false;
    // Make: write the plain layout (compressed only) instead of an encrypted archive.
    bool noEncrypt = false;
    // Make: the program part is the Windows program, and names Windows cannot hold are
    // left out.
    bool windows = false;
    bool quiet = false;
    // List: the form for scripts (--tab), or for scripts that take names raw (--null).
    bool tab = false;
    bool null = false;
    // A toolkit option that gives the window somewhere to show (-platform, -display).
    bool displayChosen = false;
};

// Reads the arguments that follow the program's name. Short options may be bundled
// ("-qt"); one that takes a value takes the rest of its word ("-oFILE", "-qdDIR") or the
// next word. Long options are exact words and take "--name=value" or "--name value"; a
// mistyped one is refused with the option it most likely meant. The toolkit's words
// ("-display", "-style" ...) are read as the toolkit's before any bundle. "-" is an
// operand (standard input or output where an option's value); "--" ends the options.
CommandLine ReadCommandLine(const std::vector<std::string>& arguments);

}  // namespace terminal
