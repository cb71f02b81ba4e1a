// SPDX-License-Identifier: MIT
#pragma once

// The Win32 window's resources: the compiled-in images (PNG, loaded as icons), the
// condensed face and the manifest. Shared by the resource script and the code.
#define QUILLPACK_PNG_SMALL 201
#define QUILLPACK_PNG_ADD 202
#define QUILLPACK_PNG_OPEN 203
#define QUILLPACK_PNG_ARCHIVE 204
#define QUILLPACK_PNG_REFRESH 205
#define QUILLPACK_PNG_SHUTDOWN 206
#define QUILLPACK_PNG_INFORMATION 207
#define QUILLPACK_CAPTION_FONT 301
