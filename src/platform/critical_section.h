#pragma once

#include <mutex>

namespace korvane::platform {

// The lock a progress window shares with its worker. Allocation is retried
// every second until it succeeds; the lock lives until the process ends, so
// a worker that outlives its window can still take it.
std::mutex* NewCriticalSection();

}  // namespace korvane::platform
