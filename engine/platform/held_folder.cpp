// SPDX-License-Identifier: MIT
// A held folder's ownership, the same on every system; what it opens and makes is each
// system's own (posix/, windows/).
#include "engine/platform/held_folder.h"

HeldFolder::~HeldFolder()
{
    Close();
}

HeldFolder::HeldFolder(HeldFolder&& other) noexcept : handle(other.handle)
{
    other.handle = platform::NoHandle;
}

HeldFolder& HeldFolder::operator=(HeldFolder&& other) noexcept
{
    if (this != &other) {
        Close();
        handle = other.handle;
        other.handle = platform::NoHandle;
    }
    return *this;
}
