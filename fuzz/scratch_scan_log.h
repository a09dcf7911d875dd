#pragma once

#include <stdlib.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "results/scan_log.h"

namespace korvane::fuzz {

// Points the scan log at a fresh temporary folder, removed when the fuzzer
// exits, so that the stores engines make while fuzzing leave nothing
// behind. Returns the folder.
inline std::string UseScratchScanLog() {
    static std::string folder;
    folder = (std::filesystem::temp_directory_path() / "korvane-fuzz-XXXXXX").string();
    if (::mkdtemp(folder.data()) == nullptr) std::abort();
    std::atexit([] { std::filesystem::remove_all(folder); });
    ::setenv("XDG_DATA_HOME", folder.c_str(), 1);
    return folder;
}

// The scan log in that folder, for the deep scan.
inline results::CScanLog& ScratchScanLog() {
    static results::CScanLog log(results::DefaultScanLogFolder());
    return log;
}

// A scan folder in it for the stores engines make.
inline const std::string& ScratchScanFolder() {
    static const std::string folder = ScratchScanLog().NewScanFolder();
    return folder;
}

}  // namespace korvane::fuzz
