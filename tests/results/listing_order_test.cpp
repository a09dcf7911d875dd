#include "results/listing_order.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace korvane::results {
namespace {

TEST(ListingOrder, FilesFirstThenNamesWithoutCaseKeepingEqualNamesInOrder) {
    const struct {
        const char* name;
        bool folder;
        int tag;
    } input[] = {
        {"Zeta", true, 0},
        {"report-2024-final.doc", false, 1},
        {"REPORT-2024-draft.doc", false, 2},
        {"a", false, 3},
        {"A", false, 4},
        {"report-2024", false, 5},
        {"alpha", true, 6},
        {"", false, 7},
        {"\xC3\xA9t\xC3\xA9.txt", false, 8},
    };
    std::vector<ScanItem> items;
    for (const auto& entry : input) {
        ScanItem item{};
        StoreNameText(item.name, entry.name);
        item.isDirectory = entry.folder ? 1 : 0;
        item.fsId = static_cast<std::uint32_t>(entry.tag);
        items.push_back(item);
    }
    SortForListing(items);
    std::vector<int> tags;
    for (const ScanItem& item : items) tags.push_back(static_cast<int>(item.fsId));
    EXPECT_EQ(tags, (std::vector<int>{7, 3, 4, 5, 2, 1, 8, 6, 0}));
}

}  // namespace
}  // namespace korvane::results
