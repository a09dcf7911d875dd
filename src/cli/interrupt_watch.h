#pragma once

#include <functional>

namespace korvane::cli {

// Runs work on a worker thread while the calling thread watches for Ctrl-C.
// The first Ctrl-C calls onInterrupt on the calling thread, which asks the
// work to stop and waits for it, as a stop button does; a second one ends
// the program at once, as Ctrl-C always does. Returns once work has ended;
// true when it was interrupted.
bool RunWatchingInterrupts(const std::function<void()>& work,
                           const std::function<void()>& onInterrupt);

}  // namespace korvane::cli
