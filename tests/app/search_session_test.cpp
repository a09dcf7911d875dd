/*
 * Tests SearchSession, which walks the chosen sources in the given order and gathers matches into
 * one list sorted by name. The position of each source is reported as it is reached. Callbacks are
 * passed to Start, Wait blocks for the list, and onEnded must fire exactly once per search.
 */
#include "app/search_session.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <vector>

#include "app_test_support.h"

namespace korvane::app::test {
namespace {

std::vector<std::string> NamesOf(const std::vector<FoundItem>& items) {
    std::vector<std::string> names;
    for (const FoundItem& item : items) names.push_back(item.name);
    return names;
}

TEST(SearchSession, ListsTheSourcesOneAfterTheOtherIntoOneListByName) {
    FakeWorkspace workspace;
    const std::size_t first =
        workspace.Scanned({{"b.jpg", "x"}, {"D.doc", "y"}, {"skip.txt", "z"}});
    const std::size_t second = workspace.Scanned({{"a.JPG", "x"}, {"c.doc", "y"}});
    const std::size_t unscanned = workspace.AddImage();
    const std::size_t third = workspace.Scanned({{"e.jpg", "x"}});
    const struct {
        const char* name;
        std::vector<std::size_t> sources;
        std::string filter;
        std::vector<std::string> names;
        std::vector<std::size_t> positions;
    } cases[] = {
        {"wildcards", {first, second}, "*.jpg|*.doc", {"a.JPG", "b.jpg", "c.doc", "D.doc"}, {0, 1}},
        {"escaped", {second, first}, ".\\.jpg|.\\.doc", {"a.JPG", "b.jpg", "c.doc", "D.doc"}, {0, 1}},
        {"nothing chosen", {first, second}, "", {}, {0, 1}},
        // A source without a scan ends the search with what came before.
        {"unscanned source", {first, unscanned, third}, "*.jpg", {"b.jpg"}, {0}},
    };
    for (const auto& c : cases) {
        SearchSession search(workspace.catalogue, c.sources, c.filter);
        std::vector<std::size_t> positions;
        // Atomic because onEnded may run on a thread other than the test's.
        std::atomic<int> ended{0};
        search.Start({.onSource = [&](std::size_t position) { positions.push_back(position); },
                      .onProgress = {},
                      .onEnded = [&] { ++ended; }});
        const std::vector<FoundItem> found = search.Wait();
        EXPECT_EQ(NamesOf(found), c.names) << c.name;
        EXPECT_EQ(positions, c.positions) << c.name;
        EXPECT_EQ(ended.load(), 1) << c.name;
        for (const FoundItem& item : found) {
            EXPECT_EQ(item.path, "Fake\\") << c.name;
            // Each item's record carries the volume tag the catalogue gave its source.
            EXPECT_EQ(workspace.catalogue.VolumeTag(item.source), item.record.volumeTag) << c.name;
        }
    }
}

}  // namespace
}  // namespace korvane::app::test
