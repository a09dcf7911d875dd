/*
 * Both methods take the same mutex, so a stop question left open blocks the worker's next Report,
 * and a confirmed stop is marked before Report can run again.
 */
#include "ui/windows/pausable_work.h"

namespace korvane::ui {

bool PausableWork::Report(const std::function<void()>& keep) {
    const std::lock_guard lock(lock_);
    if (stopped_.load()) return false;
    keep();
    return true;
}

bool PausableWork::AskToStop(const std::function<bool()>& ask) {
    const std::lock_guard lock(lock_);
    if (!ask()) return false;
    stopped_.store(true);
    return true;
}

}  // namespace korvane::ui
