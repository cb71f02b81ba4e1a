// SPDX-License-Identifier: MIT
#pragma once

// The one entry point of the window part, the shared object that holds everything of the
// window that needs the toolkit. The program carries it inside and loads it only when the
// window is wanted (platform/window_part_loader.h). Plain C types only.
extern "C" {

// Called where the toolkit cannot start the window; returns the status to end with.
typedef int (*QuillpackWindowCannotStart)(void);

// Opens the window for the arguments main was given (the toolkit takes its options from
// them), adds files (the bare files the program's command line names, fileCount of them)
// to the list, and returns the exit status when it closes.
int QuillpackWindowMain(int argc, char** argv, int fileCount, const char* const* files,
                        QuillpackWindowCannotStart cannotStart);
typedef int (*QuillpackWindowMainFunction)(int, char**, int, const char* const*,
                                           QuillpackWindowCannotStart);
}

inline constexpr const char* WindowMainName = "QuillpackWindowMain";
