// SPDX-License-Identifier: MIT
#pragma once

#include <cstdio>
#include <cstdlib>

namespace fuzz {

// A promise of the code under fuzzing, checked on every input: a broken one aborts, so
// that libFuzzer reports it and keeps the input, as it does for a sanitizer's finding.
inline void Expect(bool kept, const char* promise)
{
    if (kept)
        return;
    std::fprintf(stderr, "promise broken: %s\n", promise);
    std::abort();
}

}  // namespace fuzz
