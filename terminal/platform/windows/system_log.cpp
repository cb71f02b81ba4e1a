// SPDX-License-Identifier: MIT
#include "terminal/platform/system_log.h"

#include "engine/platform/windows/wide_path.h"

namespace terminal::platform {

// A start that no console shows is the window program's business on Windows (it shows
// its own message box). The line goes to the debugger's output, which a debugger or
// DebugView shows; the event log would need a registered source, which an archive cannot
// have.
void LogError(const std::string& programName, const std::string& line)
{
    const std::optional<std::wstring> wide = windows::Utf16(programName + ": " + line + "\n");
    if (wide)
        OutputDebugStringW(wide->c_str());
}

}  // namespace terminal::platform
