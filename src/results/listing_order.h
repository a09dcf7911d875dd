#pragma once

#include <cstddef>
#include <memory>
#include <vector>

#include "results/scan_item.h"

namespace korvane::results {

// Builds a listing in the order every listing has: files before folders,
// each group by name without regard to ASCII case, equal names in the order
// they came (the records already in the output first).
//
// Records are gathered in fixed blocks and copied once into the output, in
// their final order: a listing of hundreds of thousands of records then
// costs no regrowing of the output and no second pass to reorder it.
class ListingCollector {
public:
    void Add(const ScanItem& item);
    // Replaces items by items followed by everything added, sorted; the
    // collector is empty afterwards.
    void MergeInto(std::vector<ScanItem>& items);

private:
    static constexpr std::size_t kBlockItems = 1024;
    std::vector<std::unique_ptr<ScanItem[]>> blocks_;
    std::size_t count_ = 0;
};

}  // namespace korvane::results
