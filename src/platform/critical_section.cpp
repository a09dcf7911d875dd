/*
 * Hands out the progress lock shared with a worker, retrying the allocation every second instead
 * of failing when memory runs short.
 */
#include "platform/critical_section.h"

#include <chrono>
#include <new>
#include <thread>

namespace korvane::platform {

std::mutex* NewCriticalSection() {
    for (;;) {
        if (auto* lock = new (std::nothrow) std::mutex) return lock;
        std::this_thread::sleep_for(std::chrono::milliseconds(1000));
    }
}

}  // namespace korvane::platform
