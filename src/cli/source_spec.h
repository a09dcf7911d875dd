#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "platform/errors.h"

namespace korvane::cli {

// What a SOURCE argument names: an image file, or a sector range of a disk
// of the platform disk table.
struct SourceSpec {
    enum class Kind { kImage, kDisk } kind = Kind::kImage;
    std::string text;       // as the user wrote it, for messages
    std::string imagePath;  // kImage
    std::uint32_t diskNumber = 0;
    std::uint64_t firstSector = 0;
    std::uint64_t sectorCount = 0;  // 0 with kDisk: the whole disk
};

// "disk:N", "disk:N:FIRST:COUNT" or a path; nothing for a malformed disk
// form (the message says why).
std::optional<SourceSpec> ParseSource(const std::string& text, std::string& error);

// Opens the disk of a disk source for its sector size and length, fills the
// sector count of a whole-disk source, and refuses a range that ends past
// the disk (kErrorInvalidParameter, with the reason in error).
platform::Status ResolveDiskSource(SourceSpec& source, std::uint32_t& sectorSize,
                                   std::string& error);

}  // namespace korvane::cli
