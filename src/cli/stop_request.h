#pragma once

namespace korvane::cli {

// Ctrl-C (SIGINT) and SIGTERM become a stop request instead of ending the
// program at once: the engines' progress callbacks answer it with
// RECOVERY_CANCELLED, so a scan or recovery stops as the stop button would,
// and what was found so far is still printed. A second signal ends the
// program at once.
void InstallStopHandler();
bool StopRequested();

}  // namespace korvane::cli
