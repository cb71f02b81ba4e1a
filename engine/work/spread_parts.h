// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <functional>

// Runs part(first, end) over [0, count) cut into at most lanes parts of about equal size,
// all but the first on threads of their own, and waits for them: for work inside one job
// that is long and cuts into independent pieces (the chunks of one large block). Where no
// thread can be had, the parts run on this one. False when any part returned false.
bool SpreadParts(std::size_t count, std::size_t lanes,
                 const std::function<bool(std::size_t first, std::size_t end)>& part);
