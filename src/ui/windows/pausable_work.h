#pragma once

#include <atomic>
#include <functional>
#include <mutex>

namespace korvane::ui {

// What a progress window shares with its worker: the lock its stop question
// holds while it is open, so that the worker's next report waits and the
// work pauses, and the stop the user confirmed.
class PausableWork {
public:
    // On the worker: false once a stop was confirmed; otherwise keeps the
    // report under the lock and answers true.
    bool Report(const std::function<void()>& keep);
    // On the window's thread: asks under the lock and, on yes, marks the
    // stop before the worker may go on. Answers the question's answer.
    bool AskToStop(const std::function<bool()>& ask);
    bool StopConfirmed() const { return stopped_.load(); }

private:
    std::mutex lock_;
    std::atomic<bool> stopped_{false};
};

}  // namespace korvane::ui
