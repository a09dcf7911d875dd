/*
 * Links the copy's progress callback to the window's stop button through one lock and two flags.
 */
#include "disk/image_progress.h"

#include <chrono>
#include <thread>

#include "platform/errors.h"

namespace korvane::disk {

bool ImageProgressWindow::ConfirmStop(const std::function<bool()>& confirm) {
    std::unique_lock lock(imageLock_);
    if (!confirm()) return false;
    stop_.store(true);
    // The flag is set before unlocking, so the worker's next report returns RECOVERY_CANCELLED.
    lock.unlock();
    while (!done_.load()) std::this_thread::sleep_for(std::chrono::milliseconds(50));
    return true;
}

int ImageProgress(ImageProgressWindow* window, const ImageProgressReport& report) {
    std::lock_guard lock(window->imageLock_);
    if (window->stop_.load()) return platform::RECOVERY_CANCELLED;
    window->ShowProgress(report);
    return 0;
}

}  // namespace korvane::disk
