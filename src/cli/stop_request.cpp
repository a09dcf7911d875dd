/*
 * Turns SIGINT and SIGTERM into a shared atomic flag that StopRequested reads. The first signal
 * only sets the flag; a second one restores the default action and raises the signal again.
 */
#include "cli/stop_request.h"

#include <signal.h>

#include <atomic>

namespace korvane::cli {
namespace {

std::atomic<bool> stopRequested{false};

void OnStopSignal(int signalNumber) {
    if (stopRequested.exchange(true)) {
        // Asked twice: the default action ends the program.
        ::signal(signalNumber, SIG_DFL);
        ::raise(signalNumber);
    }
}

}  // namespace

void InstallStopHandler() {
    struct sigaction action {};
    action.sa_handler = OnStopSignal;
    ::sigemptyset(&action.sa_mask);
    ::sigaction(SIGINT, &action, nullptr);
    ::sigaction(SIGTERM, &action, nullptr);
}

bool StopRequested() { return stopRequested.load(); }

}  // namespace korvane::cli
