#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "engine/preview_extraction.h"
#include "platform/output_folder.h"

namespace korvane::engine {

// Where a recovery writes: the folder the user chose, which is trusted as it
// is, and the path below it that the recovery creates ("photo/a.jpg"), in
// which no link is followed (platform::OutputFolder).
struct RecoveryTarget {
    std::string folder;
    std::string relative;

    RecoveryTarget(std::string chosenFolder, std::string relativePath)
        : folder(std::move(chosenFolder)), relative(std::move(relativePath)) {}
    // A whole path: its folder is the chosen one, its last name is created.
    RecoveryTarget(const std::string& path);
    RecoveryTarget(const char* path) : RecoveryTarget(std::string(path)) {}

    // The full path, for reports.
    std::string Path() const;
};

// Creates a new file at relative below root and copies size bytes of read
// into it, as CopyContents does. The file takes its name only once the copy
// is complete: a failed or stopped copy leaves nothing behind.
Status WriteRecoveredFile(const platform::OutputFolder& root, std::string_view relative,
                          std::uint64_t size, const ContentReader& read,
                          const std::function<int(std::uint64_t done)>& progress);

}  // namespace korvane::engine
