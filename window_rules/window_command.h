// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

class ArchiveEngine;

// What the Archive/Extract command needs of a window, whatever draws it.
class CommandWindow {
public:
    // The password field's length in UTF-16 units.
    virtual std::size_t PasswordLength() = 0;
    virtual void FocusPassword() = 0;
    // Whether the output field holds a chosen path rather than the mode's caption.
    virtual bool OutputChosen() = 0;
    // The rows of the file list, once every folder added so far has all its rows.
    virtual int ListedRows() = 0;
    // Resets the bar to 0 of rows, and the progress counter.
    virtual void ResetProgress(int rows) = 0;
    // Run the engine's writer or extractor over the fields' contents off the window's
    // thread, as the window runs work, and return its status.
    virtual std::int16_t RunBuild(std::vector<std::string>& failedFiles) = 0;
    virtual std::int16_t RunExtract() = 0;
    // Replaces the rows by the bare paths.
    virtual void ListFailedFiles(const std::vector<std::string>& failedFiles) = 0;
    // After a run that was asked to stop: the window closes as Leave closes it.
    virtual void CloseAfterStop() = 0;

protected:
    ~CommandWindow() = default;
};

// The command behind the Archive/Extract button, with the same messages in the same order
// in every face: the password is checked before the mode is looked at; archive mode needs
// rows and an output file, extract mode a folder; every run ends with "Done" or "Failed",
// or, asked to stop, closes the window with no further message. True exactly for "Failed"
// (and for a stopped run).
bool RunCommand(CommandWindow& window, ArchiveEngine& engine, bool extractMode,
                int minimumPasswordLength);
