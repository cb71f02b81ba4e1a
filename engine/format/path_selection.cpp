// SPDX-License-Identifier: MIT
#include "engine/format/path_selection.h"

#include <algorithm>

namespace {

// Whether name is path, or lies below it by whole parts.
bool AtOrBelow(const std::string& name, const std::string& path)
{
    return name.size() >= path.size() && name.compare(0, path.size(), path) == 0 &&
           (name.size() == path.size() || name[path.size()] == '/');
}

}  // namespace

PathSelection::PathSelection(const std::vector<std::string>& asked)
{
    for (std::string path : asked) {
        if (!path.empty() && path.back() == '/')
            path.pop_back();
        // Compared after the '/' is gone, so "a/" and "a" count once; the first one keeps its
        // place, which is the order Unmatched reports.
        if (std::find(paths.begin(), paths.end(), path) == paths.end())
            paths.push_back(std::move(path));
    }
    matched.assign(paths.size(), 0);
}

bool PathSelection::Selects(const std::string& name)
{
    bool selected = paths.empty();
    // No early exit: with "a" and "a/b" asked, "a/b/c" must mark both, or Unmatched would report
    // the other as missing.
    for (std::size_t i = 0; i < paths.size(); ++i) {
        if (AtOrBelow(name, paths[i])) {
            matched[i] = 1;
            selected = true;
        }
    }
    return selected;
}

bool PathSelection::OnTheWay(const std::string& name) const
{
    // The arguments are swapped here: the path must lie below name. With "a/b/c" matched, "a" and
    // "a/b" pass but "a/b/c" does not. The answer rests on the Selects calls made so far.
    for (std::size_t i = 0; i < paths.size(); ++i)
        if (matched[i] && paths[i].size() > name.size() && AtOrBelow(paths[i], name))
            return true;
    return false;
}

std::vector<std::string> PathSelection::Unmatched() const
{
    std::vector<std::string> unmatched;
    for (std::size_t i = 0; i < paths.size(); ++i)
        if (!matched[i])
            unmatched.push_back(paths[i]);
    return unmatched;
}
