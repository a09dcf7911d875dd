/*
 * Checks ListingCollector. It gathers scan items through Add or Take, and MergeInto combines them
 * with what a list already holds. Files come before folders, names are compared without regard to
 * case, and equal names keep the order in which they arrived. Each record's fsId carries a tag, so
 * the resulting order can be read back as a list of tags.
 */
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
        {"Report-2024-FINAL.doc", false, 9},
    };
    // The first records are already in the output; the rest are added.
    std::vector<ScanItem> items;
    ListingCollector collector;
    for (const auto& entry : input) {
        ScanItem item{};
        StoreNameText(item.name, entry.name);
        item.isDirectory = entry.folder ? 1 : 0;
        item.fsId = static_cast<std::uint32_t>(entry.tag);
        // Tags 0–2 go straight into the list, and MergeInto must fit the collected records among
        // them.
        if (entry.tag < 3) {
            items.push_back(item);
        } else {
            collector.Add(item);
        }
    }
    collector.MergeInto(items);
    std::vector<int> tags;
    for (const ScanItem& item : items) tags.push_back(static_cast<int>(item.fsId));
    // Files come first: the empty name, then a and A in arrival order, then report-2024 before its
    // longer relatives. Tag 1 precedes tag 9 because the record already in the list comes first
    // among equal names. été follows the r names, and the folders alpha and Zeta close the list.
    EXPECT_EQ(tags, (std::vector<int>{7, 3, 4, 5, 2, 1, 9, 8, 6, 0}));
}

TEST(ListingOrder, TakenListsKeepTheirOrderAmongEqualNamesAndAreEmptied) {
    const auto record = [](const char* name, std::uint32_t tag) {
        ScanItem item{};
        StoreNameText(item.name, name);
        item.fsId = tag;
        return item;
    };
    std::vector<ScanItem> first = {record("b", 0), record("same", 1)};
    std::vector<ScanItem> second = {record("SAME", 2), record("a", 3)};
    std::vector<ScanItem> third = {record("same", 4)};
    ListingCollector collector;
    collector.Take(first);
    collector.Add(record("Same", 5));
    collector.Take(second);
    collector.Take(third);
    // Take moves the records out, leaving each source list empty.
    EXPECT_TRUE(first.empty() && second.empty() && third.empty());
    std::vector<ScanItem> items;
    collector.MergeInto(items);
    std::vector<int> tags;
    for (const ScanItem& item : items) tags.push_back(static_cast<int>(item.fsId));
    // Equal names keep their arrival order across Take and Add: same(1), Same(5), SAME(2),
    // same(4).
    EXPECT_EQ(tags, (std::vector<int>{3, 0, 1, 5, 2, 4}));
}

TEST(ListingOrder, ManyRecordsComeOutSorted) {
    ListingCollector collector;
    for (int i = 2499; i >= 0; --i) {
        ScanItem item{};
        // Every name has five digits after n, so text order matches numeric order and the reversed
        // input must come out ordered by i.
        StoreNameText(item.name, "n" + std::to_string(10000 + i));
        item.fsId = static_cast<std::uint32_t>(i);
        collector.Add(item);
    }
    std::vector<ScanItem> items;
    collector.MergeInto(items);
    ASSERT_EQ(items.size(), 2500u);
    for (std::uint32_t i = 0; i < items.size(); ++i)
        ASSERT_EQ(+items[i].fsId, i);  // by value: the field is packed
}

}  // namespace
}  // namespace korvane::results
