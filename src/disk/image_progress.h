#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>

#include "disk/rescue_copy.h"

namespace korvane::disk {

// One report of a running image copy.
struct ImageProgressReport {
    int percent = 0;
    std::uint64_t sectorsDone = 0;
    std::uint64_t sectorsTotal = 0;
    int secondsLeft = -1;  // -1 until the first estimate
    // Rescued bytes, bad areas, read errors, rate and the time since the
    // last good read.
    RescueFigures rescue;
};

// The image window's side of a copy, shared with the worker that runs it:
// the image lock, the stop flag and the done flag. Reports are shown under
// the lock, and the stop question is asked under it, so the copy waits at
// its next report while the question is open. The command-line program
// plays the same part with a status line and Ctrl-C.
class ImageProgressWindow {
public:
    ImageProgressWindow() = default;
    virtual ~ImageProgressWindow() = default;
    ImageProgressWindow(const ImageProgressWindow&) = delete;
    ImageProgressWindow& operator=(const ImageProgressWindow&) = delete;

    // The stop button: asks confirm() under the image lock; on yes sets the
    // stop flag, leaves the lock and waits, looking every 50 ms, until the
    // worker has set the done flag. Returns the answer.
    bool ConfirmStop(const std::function<bool()>& confirm);

    // Set by the worker once the copy has ended, however it ended.
    void MarkDone() { done_.store(true); }
    bool IsDone() const { return done_.load(); }

protected:
    // Shows one report; called with the image lock held.
    virtual void ShowProgress(const ImageProgressReport& report) = 0;

private:
    friend int ImageProgress(ImageProgressWindow* window, const ImageProgressReport& report);

    std::mutex imageLock_;
    std::atomic<bool> stop_{false};
    std::atomic<bool> done_{false};
};

// The copy's progress callback: RECOVERY_CANCELLED once the stop flag is
// set, otherwise shows the report and answers 0.
int ImageProgress(ImageProgressWindow* window, const ImageProgressReport& report);

}  // namespace korvane::disk
