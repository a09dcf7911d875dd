#pragma once

#include <string>

#include "cli/command.h"

namespace korvane::cli {

struct ProbeOptions {
    std::string source;
    bool json = false;
};

// Prints the file system recognised at the start of the source, its sector
// size and count, and the engines the quick and deep modes would make.
// Returns the exit status.
int RunProbe(const ProbeOptions& options);

Command AddProbeCommand(CLI::App& app);

}  // namespace korvane::cli
