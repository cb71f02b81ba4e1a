// SPDX-License-Identifier: MIT
#include "engine/extract/entry_messages.h"

#include "engine/run/engine_texts.h"

void EntryMessages::CannotBeExtracted(const std::string& name)
{
    // The twentieth name still gets its own message; the twenty-first is only counted.
    if (shown < MessageLimit) {
        ++shown;
        run.ShowMessage(engine_text::CannotBeExtracted(name), MessageKind::Error);
    } else {
        ++unshown;
    }
}

// Resets neither count, so a second call would show the same total again.
void EntryMessages::Finish()
{
    if (unshown > 0)
        run.ShowMessage(engine_text::MoreCannotBeExtracted(unshown), MessageKind::Error);
}
