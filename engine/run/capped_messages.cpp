// SPDX-License-Identifier: MIT
#include "engine/run/capped_messages.h"

// Shows errors until Limit is reached, then only counts: 25 failures give 20 messages, and Finish
// reports 5.
void CappedMessages::Show(const std::string& text)
{
    if (shown < Limit) {
        ++shown;
        run.ShowMessage(text, MessageKind::Error);
    } else {
        ++unshown;
    }
}

void CappedMessages::Finish()
{
    if (unshown > 0)
        run.ShowMessage(moreText(unshown), MessageKind::Error);
}
