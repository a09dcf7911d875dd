#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string_view>
#include <vector>

#include "results/scan_item.h"

namespace korvane::results {

// Where a record goes in a listing: files before folders, each group by
// name without regard to ASCII case, equal names by position (the order
// they came). The first sixteen bytes of the name decide most comparisons
// without the record: names a camera or a program numbers ("IMG_0001.JPG",
// "file000123.txt") share their first eight.
struct ListingKey {
    std::uint64_t prefix = 0;
    std::uint64_t prefixRest = 0;
    std::uint32_t position = 0;
    std::uint16_t nameLength = 0;
    bool isDirectory = false;
};
ListingKey MakeListingKey(const ScanItem& item, std::uint32_t position);
// Sorts keys into listing order; nameOf gives the name of the record at a
// position, for names longer than the prefix.
void SortListingKeys(std::vector<ListingKey>& keys,
                     const std::function<std::string_view(std::uint32_t position)>& nameOf);

// Builds a listing in the order every listing has: files before folders,
// each group by name without regard to ASCII case, equal names in the order
// they came (the records already in the output first).
//
// The records are kept in one vector that becomes the output, and sorted
// there by moving each record once: a listing of millions of records never
// holds a second copy of them.
class ListingCollector {
public:
    // Room for this many records, made at once so that a large listing is
    // not regrown; room left unused is never touched and costs no memory.
    void Reserve(std::size_t count) { added_.reserve(count); }
    void Add(const ScanItem& item) { added_.push_back(item); }
    // Adds all of records, in order, leaving it empty; the first records
    // added are adopted without a copy.
    void Take(std::vector<ScanItem>& records);
    // Replaces items by items followed by everything added, sorted; the
    // collector is empty afterwards.
    void MergeInto(std::vector<ScanItem>& items);

private:
    std::vector<ScanItem> added_;
};

}  // namespace korvane::results
