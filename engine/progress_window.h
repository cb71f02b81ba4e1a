#pragma once

// The two progress operations of the main window that the writer and the extractor call.
class ProgressWindow {
public:
    // Resets the progress counter and gives the bar a new maximum.
    virtual void SetProgressMaximum(int maximum) = 0;
    // Advances the bar by one file.
    virtual void StepProgress() = 0;

protected:
    ~ProgressWindow() = default;
};
