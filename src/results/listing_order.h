#pragma once

#include <cstddef>
#include <vector>

#include "results/scan_item.h"

namespace korvane::results {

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
    // Replaces items by items followed by everything added, sorted; the
    // collector is empty afterwards.
    void MergeInto(std::vector<ScanItem>& items);

private:
    std::vector<ScanItem> added_;
};

}  // namespace korvane::results
