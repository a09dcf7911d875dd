#pragma once

#include <memory>
#include <string>

#include "ntfs/professional_ntfs_recovery.h"

namespace korvane::ntfs::test {

// Drives the formatted-volume engine as the deep scan will: every sector of
// the image that begins with "FILE" is handed over as a found record, in
// sector order, and then the folder pass runs. Its result is the folder
// pass's.
platform::Status SweepFileRecords(CProfessionalNtfsRecovery& engine, const std::string& imagePath);

// An engine opened on an image (tag 1), given a fresh store and swept.
struct SweptImage {
    std::unique_ptr<CProfessionalNtfsRecovery> engine;
    platform::Status status = 0;
};
SweptImage SweepImage(const std::string& imagePath);

}  // namespace korvane::ntfs::test
