// SPDX-License-Identifier: MIT
// A Linux build with the Windows program: it is taken from the fixed places only, and only
// with the digest the build recorded.
#include "terminal/windows_program.h"

#include "engine/platform/file_status.h"
#include "engine/platform/module_path.h"
#include "terminal/terminal_texts.h"
#include "terminal/windows_program_check.h"
#include "terminal/windows_program_digest.h"

namespace terminal {

std::unique_ptr<ArchiveEngine> OpenWindowsProgram(MessagePresenter& presenter,
                                                  std::string& refusal)
{
    const std::vector<std::string> places = WindowsProgramPlaces(RunningExecutablePath());
    for (const std::string& place : places) {
        if (!::platform::SomethingAt(place))
            continue;
        // The digest is taken over the file as the engine holds it open, which is what
        // the writer copies.
        auto engine = std::make_unique<ArchiveEngine>(presenter, place);
        if (!engine->LoadFailed() &&
            HasSha256(engine->SelfImage(), BuiltWindowsProgramSha256()))
            return engine;
        refusal = texts::WindowsProgramNotOurs(place);
        return nullptr;
    }
    refusal = texts::WindowsProgramMissing(places);
    return nullptr;
}

}  // namespace terminal
