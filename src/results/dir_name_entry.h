#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>

#include "results/scan_item.h"

namespace korvane::results {

// One entry of a store's folder-name file: which folder record carries which
// name, so that folder paths can be composed without searching the records.
// The same 268 bytes in memory and in the file, little-endian.
#pragma pack(push, 1)
struct DirNameEntry {
    std::uint32_t fsId;
    std::uint32_t itemIndex;
    // UTF-8, NUL-terminated, cut at a character boundary.
    char name[kScanItemNameBytes];
};
#pragma pack(pop)

static_assert(std::endian::native == std::endian::little,
              "DirNameEntry is stored as its in-memory bytes, which must be little-endian");
static_assert(sizeof(DirNameEntry) == 268);
static_assert(offsetof(DirNameEntry, fsId) == 0);
static_assert(offsetof(DirNameEntry, itemIndex) == 4);
static_assert(offsetof(DirNameEntry, name) == 8);

}  // namespace korvane::results
