/*
 * Tests that releasing one source in a SourceCatalogue drops its engine and its tag mapping while
 * other sources keep theirs. Also checks that a source added later gets a fresh index and tag.
 */
#include "app/source_catalogue.h"

#include <gtest/gtest.h>

#include "app_test_support.h"

namespace korvane::app {
namespace {

TEST(SourceCatalogue, AReleasedSourceLosesItsEngineAndItsTagWhileTheOthersKeepTheirs) {
    test::FakeWorkspace workspace;
    const std::size_t first = workspace.Scanned({{.name = "a.jpg"}});
    const std::size_t second = workspace.Scanned({{.name = "b.jpg"}});
    const std::uint16_t firstTag = workspace.catalogue.VolumeTag(first);
    const std::uint16_t secondTag = workspace.catalogue.VolumeTag(second);
    ASSERT_NE(workspace.catalogue.Engine(first), nullptr);

    workspace.catalogue.Release(first);

    EXPECT_TRUE(workspace.catalogue.IsReleased(first));
    EXPECT_FALSE(workspace.catalogue.IsReleased(second));
    EXPECT_EQ(workspace.catalogue.Engine(first), nullptr);
    // The released tag no longer maps back to any source.
    EXPECT_EQ(workspace.catalogue.SourceOfTag(firstTag), std::nullopt);
    EXPECT_EQ(workspace.catalogue.SourceOfTag(secondTag), second);
    EXPECT_NE(workspace.catalogue.Engine(second), nullptr);

    // A source added later takes a tag of its own, never the released one.
    const std::size_t third = workspace.AddImage();
    // Indexes keep counting past the released source: the third source gets index 2 rather than
    // reusing index 0.
    EXPECT_EQ(third, 2u);
    EXPECT_NE(workspace.catalogue.VolumeTag(third), firstTag);
}

}  // namespace
}  // namespace korvane::app
