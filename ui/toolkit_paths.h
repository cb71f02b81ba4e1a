// SPDX-License-Identifier: MIT
#pragma once

// Makes the toolkit load its plugins from the system's plugin folder only, never from
// the program's own folder (where a downloaded archive lies, beside whatever else was
// downloaded) nor from QT_PLUGIN_PATH. Call before the application object is made.
void PinToolkitToSystemPaths();
