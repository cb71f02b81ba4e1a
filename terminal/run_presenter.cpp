// SPDX-License-Identifier: MIT
#include "terminal/run_presenter.h"

#include <utility>

#include "terminal/stderr_presenter.h"

namespace terminal {

void RunPresenter::Present(const std::string& text, MessageKind kind)
{
    // A held text loses its kind; whoever calls Release chooses one.
    if (holding && kind != MessageKind::Information)
        held.push_back(text);
    else
        out.Present(text, kind);
}

std::vector<std::string> RunPresenter::Release()
{
    holding = false;
    // Empties held, so that a later Release does not return these texts again.
    return std::exchange(held, {});
}

}  // namespace terminal
