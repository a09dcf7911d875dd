#pragma once

#include <string>

#include "cli/command.h"

namespace korvane::cli {

struct ScanOptions {
    std::string source;
    bool quick = false;
    bool deep = false;
    bool all = false;       // existing files too, not only deleted ones
    bool resume = false;    // continue a saved deep scan without asking
    bool noResume = false;  // delete a saved deep scan and start afresh
    bool list = false;
    bool tree = false;
    std::string types;         // "jpg,png,other"; empty: every type
    std::string recoverTo;     // empty: list only
    bool force = false;        // recover even onto the scanned source
    bool keepFolders = false;  // recover into the found folder tree
    bool json = false;
    bool quiet = false;
};

// Scans the source with the engine the factory makes for it, prints what
// was found (a list by type, or the folder tree) and, when asked, copies
// the listed files into a folder, one sub-folder per category. Ctrl-C stops
// the scan or the copy; what was found is printed all the same. Returns the
// exit status.
int RunScan(const ScanOptions& options);

Command AddScanCommand(CLI::App& app);

}  // namespace korvane::cli
