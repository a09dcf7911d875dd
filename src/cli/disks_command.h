#pragma once

#include "cli/command.h"

namespace korvane::cli {

struct DisksOptions {
    bool json = false;
};

// Prints the disk enumeration, one row per volume, unallocated stretch or
// whole disk, and says on standard error which disks could not be read.
// Returns the exit status.
int RunDisks(const DisksOptions& options);

Command AddDisksCommand(CLI::App& app);

}  // namespace korvane::cli
