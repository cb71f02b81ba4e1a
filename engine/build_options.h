// SPDX-License-Identifier: MIT
#pragma once

// The terminal face's choice for writing an archive; the window always replaces (its
// file dialog has asked).
struct BuildOptions {
    // False: an archive is written only where nothing exists, when the run starts and
    // when the complete archive is put in place; a file that appeared at the output path
    // in between stays as it is.
    bool replaceExisting = true;
};
