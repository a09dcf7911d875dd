/*
 * Tests that ResultView merges the found files of several scanned sources into one list ordered by
 * name and filtered by extension. Also checks that TypeFilterText turns the chosen extensions into
 * a filter string.
 */
#include "app/result_view.h"

#include <gtest/gtest.h>

#include "app_test_support.h"

namespace korvane::app::test {
namespace {

std::vector<std::string> Names(const std::vector<FoundItem>& items) {
    std::vector<std::string> names;
    for (const FoundItem& item : items) names.push_back(item.name);
    return names;
}

TEST(ResultView, ListsByTypeAcrossSourcesInOneOrderOfNames) {
    FakeWorkspace workspace;
    const std::size_t first = workspace.Scanned({{"b.jpg", "b"}, {"D.txt", "d"}});
    const std::size_t second = workspace.Scanned({{"c.jpg", "c"}, {"a.jpg", "a"}});
    const std::size_t unscanned = workspace.AddImage();
    ResultView view(workspace.catalogue);

    const std::vector<FoundItem> all = view.ListByType({}, {first, second, unscanned});
    // The order ignores case, so "D.txt" sorts after "c.jpg"; the unscanned source adds nothing
    // and does not break the listing.
    EXPECT_EQ(Names(all), (std::vector<std::string>{"a.jpg", "b.jpg", "c.jpg", "D.txt"}));
    // Each item leads back to the source and engine that found it.
    EXPECT_EQ(all[0].source, second);
    EXPECT_EQ(all[1].source, first);
    EXPECT_EQ(view.EngineOf(all[1]), workspace.catalogue.Engine(first));
    // Fake sources place their files under the "Fake\\" path.
    EXPECT_EQ(all[0].path, "Fake\\");

    EXPECT_EQ(Names(view.ListByType({"jpg"}, {first, second})),
              (std::vector<std::string>{"a.jpg", "b.jpg", "c.jpg"}));
    // The second source has no text files, and "other" matches none of its jpg files, so the list
    // is empty.
    EXPECT_EQ(Names(view.ListByType({"txt", "other"}, {second})), std::vector<std::string>{});
}

TEST(ResultView, TypeFilterTextNamesTheChosenExtensions) {
    EXPECT_EQ(TypeFilterText({"jpg", "png"}), "*.jpg|*.png");
    // "other" on its own becomes ".other", with no "*" wildcard.
    EXPECT_EQ(TypeFilterText({"other"}), ".other");
    // An empty choice lists every known extension and ends with ".other".
    EXPECT_TRUE(TypeFilterText({}).ends_with("|.other"));
    EXPECT_NE(TypeFilterText({}).find("*.jpg"), std::string::npos);
}

}  // namespace
}  // namespace korvane::app::test
