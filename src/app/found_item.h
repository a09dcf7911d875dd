#pragma once

#include <cstdint>
#include <string>

#include "platform/file_time.h"
#include "results/scan_item.h"

namespace korvane::app {

// A found file or folder as the windows and the command line use it: plain,
// aligned fields that bind to references, with the folder path composed and
// the source it came from. The packed record stays what the engines take
// back (to copy, preview or list the item's folder).
struct FoundItem {
    std::string name;
    // The folder path inside the volume, each folder followed by "\".
    std::string path;
    std::uint64_t size = 0;
    platform::FileTime created = 0;
    platform::FileTime modified = 0;
    platform::FileTime accessed = 0;
    std::uint32_t state = 0;
    std::uint32_t sourceKind = 0;
    std::uint32_t fsId = 0;
    std::uint64_t entrySector = 0;
    bool isDirectory = false;
    // The index of its source in the source catalogue.
    std::size_t source = 0;
    results::ScanItem record{};
};

FoundItem MakeFoundItem(const results::ScanItem& record, std::string path, std::size_t source);

}  // namespace korvane::app
