// SPDX-License-Identifier: MIT
#pragma once

#include <string>
#include <vector>

// The stored paths a run is asked for (the PATH words after the archive), compared with
// the archive's names byte for byte as stored, after a trailing '/' is taken off a PATH.
// A PATH names the item of its name and everything below it, by whole parts: "a" takes
// "a" and "a/b", never "ab". No PATH at all asks for everything.
class PathSelection {
public:
    explicit PathSelection(const std::vector<std::string>& paths);

    bool Everything() const { return paths.empty(); }
    // Whether name is a PATH or lies below one (always, when Everything); the PATHs it
    // answers count as matched.
    bool Selects(const std::string& name);
    // Whether name is a folder above a PATH that something matched: on the way to what
    // the run takes.
    bool OnTheWay(const std::string& name) const;
    // The PATHs that nothing matched, each once, in the order given.
    std::vector<std::string> Unmatched() const;

private:
    std::vector<std::string> paths;  // trailing '/' taken off, each once
    std::vector<char> matched;       // by path
};
