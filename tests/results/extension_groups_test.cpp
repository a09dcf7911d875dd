/*
 * Checks GroupByExtension, which rebuilds the map it is given by filing each scan item under a key
 * taken from its name's extension. Variant spellings fold into one key, and names without an
 * extension go under "unknow".
 */
#include "results/extension_groups.h"

#include <gtest/gtest.h>

#include <cstring>

namespace korvane::results {
namespace {

ScanItem Named(const char* name) {
    ScanItem item{};
    // Copying one byte short of the field keeps the name zero-terminated, since item{} has already
    // zeroed the rest.
    std::strncpy(item.name, name, sizeof(item.name) - 1);
    return item;
}

TEST(ExtensionGroups, GroupsByAliasInListOrder) {
    const std::vector<ScanItem> items = {
        Named("a.JPEG"), Named("b.jpg"),   Named("README"), Named("c.docx"),
        Named("d.doc"),  Named("e.MIDI"),  Named("f.htm"),  Named("g.tar.gz"),
    };
    ExtensionGroups groups;
    groups["stale"].push_back(&items[0]);
    GroupByExtension(items, groups);

    // The stale group must vanish, showing that the map is replaced rather than added to.
    EXPECT_FALSE(groups.contains("stale"));
    ASSERT_EQ(groups["jpg"].size(), 2u);
    // Within a group, the pointers keep the order of the items.
    EXPECT_EQ(groups["jpg"][0], &items[0]);
    EXPECT_EQ(groups["jpg"][1], &items[1]);
    EXPECT_EQ(groups["unknow"], (std::vector<const ScanItem*>{&items[2]}));
    EXPECT_EQ(groups["doc"].size(), 2u);
    EXPECT_EQ(groups["mid"].size(), 1u);
    EXPECT_EQ(groups["html"].size(), 1u);
    // g.tar.gz is keyed by its last extension only.
    EXPECT_EQ(groups["gz"].size(), 1u);
    // The six keys are jpg, unknow, doc, mid, html and gz.
    EXPECT_EQ(groups.size(), 6u);
}

TEST(ExtensionGroups, NameFillingTheWholeFieldIsReadWithinIt) {
    ScanItem item{};
    std::memset(item.name, 'x', sizeof(item.name));  // no terminating zero
    // A dot four bytes from the end leaves exactly three x's after it. The reader must find that
    // extension without reading past the field.
    item.name[sizeof(item.name) - 4] = '.';
    ExtensionGroups groups;
    GroupByExtension({item}, groups);
    EXPECT_TRUE(groups.contains("xxx"));
}

}  // namespace
}  // namespace korvane::results
