// SPDX-License-Identifier: MIT
#pragma once

#include <string>

#include "tests/support/temp_dir.h"

// Self images for windows under test. The built program itself carries no archive; a copy
// of it with the marker "*IDX*" exactly 102400 bytes before its end opens in extract mode.
inline std::string PlainProgramImage()
{
    return QUILLPACK_EXECUTABLE;
}

inline std::string WriteMarkedProgramCopy(const TempDir& folder, const std::string& name)
{
    std::string area(102400, '\0');
    area.replace(0, 5, "*IDX*");
    const std::string path = folder / name;
    WriteFile(path, ReadFile(PlainProgramImage()) + area);
    return path;
}
