#pragma once

#include <vector>

#include "results/scan_item.h"

namespace korvane::results {

// The order of every listing: files before folders, each group by name
// without regard to ASCII case, equal names in their original order.
void SortForListing(std::vector<ScanItem>& items);

}  // namespace korvane::results
