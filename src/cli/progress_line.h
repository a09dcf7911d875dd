#pragma once

#include <chrono>
#include <cstddef>
#include <string>

namespace korvane::cli {

// The progress of long work on standard error: redrawn in place on a
// terminal (at most ten times a second), one line every few seconds when
// standard error is a file or a pipe, nothing when turned off.
class ProgressLine {
public:
    explicit ProgressLine(bool enabled);
    ~ProgressLine();
    ProgressLine(const ProgressLine&) = delete;
    ProgressLine& operator=(const ProgressLine&) = delete;

    // Whether a text given now would be shown; lets callers skip composing
    // texts nobody sees.
    bool Due() const;
    void Show(const std::string& text);
    // Shown however soon after the last text: the first report of a new
    // stage of the work, and the state at its end (a short scan's only
    // lines would otherwise be its first).
    void ShowNow(const std::string& text);
    // Ends a line drawn in place, so that what follows starts on its own.
    void Finish();

private:
    using Clock = std::chrono::steady_clock;

    bool enabled_;
    bool terminal_;
    bool shown_ = false;
    bool lineOpen_ = false;
    std::size_t width_ = 0;
    Clock::time_point lastShown_;
};

}  // namespace korvane::cli
