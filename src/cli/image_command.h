#pragma once

#include <string>

#include "cli/command.h"

namespace korvane::cli {

struct ImageOptions {
    std::string source;
    std::string output;
    bool json = false;
    bool quiet = false;
    int retries = 1;
    bool reverse = false;
    bool noResume = false;
};

// Copies the sectors of a disk, a range of one or a row of the disk
// enumeration into an image file, with progress on standard error. Sectors
// that do not read stay zeros and are listed in the map beside the image,
// from which a later run goes on; Ctrl-C stops the copy and keeps what was
// copied. Returns the exit status.
int RunImage(const ImageOptions& options);

Command AddImageCommand(CLI::App& app);

}  // namespace korvane::cli
