#include "cli/interrupt_watch.h"

#include <pthread.h>
#include <signal.h>

#include <atomic>
#include <ctime>
#include <thread>

namespace korvane::cli {

bool RunWatchingInterrupts(const std::function<void()>& work,
                           const std::function<void()>& onInterrupt) {
    sigset_t interrupt, previous;
    sigemptyset(&interrupt);
    // A termination request (SIGTERM) and a dropped SSH connection
    // (SIGHUP) stop the work as Ctrl-C does, so that what it did is saved.
    for (const int signal : {SIGINT, SIGTERM, SIGHUP}) sigaddset(&interrupt, signal);
    // Blocked before the worker starts, so that it inherits the mask and
    // the signals wait here for this thread to take them.
    pthread_sigmask(SIG_BLOCK, &interrupt, &previous);

    std::atomic<bool> finished{false};
    std::thread worker([&] {
        work();
        finished.store(true);
    });
    bool interrupted = false;
    // Short steps: the end of the work is noticed at the next one, and a
    // quick scan takes a few of them only.
    const timespec step{0, 5'000'000};
    while (!finished.load()) {
        if (sigtimedwait(&interrupt, nullptr, &step) > 0) {
            interrupted = true;
            pthread_sigmask(SIG_SETMASK, &previous, nullptr);
            onInterrupt();
            break;
        }
    }
    worker.join();
    if (!interrupted) {
        // A signal that came as the work ended has nothing left to stop.
        const timespec none{0, 0};
        while (sigtimedwait(&interrupt, nullptr, &none) > 0) {
        }
    }
    pthread_sigmask(SIG_SETMASK, &previous, nullptr);
    return interrupted;
}

}  // namespace korvane::cli
