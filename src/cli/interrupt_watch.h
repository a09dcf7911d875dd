#pragma once

#include <functional>

namespace korvane::cli {

// Runs work on a worker thread while the calling thread watches for Ctrl-C,
// SIGTERM and SIGHUP. The first of them calls onInterrupt on the calling
// thread, which asks the work to stop and waits for it, as a stop button
// does; a second one ends the program at once, as these signals always do. Returns once work has ended;
// true when it was interrupted.
bool RunWatchingInterrupts(const std::function<void()>& work,
                           const std::function<void()>& onInterrupt);

}  // namespace korvane::cli
