#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "platform/errors.h"

namespace korvane::cli {

// How the commands describe SOURCE in their help.
inline constexpr const char* kSourceHelp =
    "An image file, disk:N, disk:N:FIRST:COUNT, or part:K for row K of 'disks'";

// What a SOURCE argument names: an image file, a sector range of a disk of
// the platform disk table, or a row of the disk enumeration (which names a
// sector range once resolved).
struct SourceSpec {
    enum class Kind { kImage, kDisk, kRow } kind = Kind::kImage;
    std::string text;       // as the user wrote it, for messages
    std::string imagePath;  // kImage
    std::uint32_t row = 0;  // kRow, 1-based
    std::uint32_t diskNumber = 0;
    std::uint64_t firstSector = 0;
    std::uint64_t sectorCount = 0;  // 0 with kDisk: the whole disk
};

// "disk:N", "disk:N:FIRST:COUNT", "part:K" or a path; nothing for a
// malformed disk or row form (the message says why).
std::optional<SourceSpec> ParseSource(const std::string& text, std::string& error);

// Turns a row source into the sector range of its row; opens the disk of a
// disk source for its sector size and length, fills the sector count of a
// whole-disk source, and refuses a range that ends past the disk or a row
// that does not exist (kErrorInvalidParameter, with the reason in error).
platform::Status ResolveDiskSource(SourceSpec& source, std::uint32_t& sectorSize,
                                   std::string& error);

}  // namespace korvane::cli
