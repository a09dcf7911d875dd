#pragma once

#include "cli/command.h"

namespace korvane::cli {

struct SessionsOptions {
    bool json = false;
};

// Lists the deep scans the scan log remembers: source, how far each got,
// files found and the folder of its results. Returns the exit status.
int RunSessions(const SessionsOptions& options);

Command AddSessionsCommand(CLI::App& app);

}  // namespace korvane::cli
