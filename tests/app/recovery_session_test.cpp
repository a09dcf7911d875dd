/*
 * Tests that RecoverySession copies found files from fake scanned sources into per-category
 * folders under a destination. Each file is reported through a callback, and the totals come back
 * as counts. The cases cover numbered names when names clash, the split between recovered, damaged
 * and failed files, and a stop requested from inside the callback.
 */
#include "app/recovery_session.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "app/result_view.h"
#include "app_test_support.h"

namespace korvane::app::test {
namespace {

namespace fs = std::filesystem;

// Reads a whole file as bytes and turns them into a string, so copies can be compared against
// short text literals.
std::string Contents(const std::string& path) {
    const std::vector<std::uint8_t> bytes = korvane::test::ReadWholeFile(path);
    return {bytes.begin(), bytes.end()};
}

TEST(RecoverySession, FilesOfOneNameGetNumberedNamesInTheirCategoryFolder) {
    FakeWorkspace workspace;
    const std::size_t first = workspace.Scanned({{"a.jpg", "first"}});
    const std::size_t second = workspace.Scanned({{"a.jpg", "second"}, {"n.txt", "text"}});
    ResultView view(workspace.catalogue);
    // An empty type list with both sources yields all three files here.
    const std::vector<FoundItem> files = view.ListByType({}, {first, second});
    ASSERT_EQ(files.size(), 3u);

    korvane::test::TemporaryFolder destination;
    RecoverySession recovery(view, destination.Path());
    std::vector<std::string> outputs;
    const RecoveryCounts counts = recovery.Run(
        files, [&outputs](const RecoveredFile& file) { outputs.push_back(file.output); });
    EXPECT_EQ(counts.found, 3u);
    EXPECT_EQ(counts.recovered, 3u);
    EXPECT_EQ(counts.failed, 0u);
    EXPECT_FALSE(counts.stopped);
    // The second a.jpg gets "(1)" before its extension, and the text file lands in the document
    // folder rather than in photo.
    EXPECT_EQ(outputs, (std::vector<std::string>{destination.Join("photo/a.jpg"),
                                                 destination.Join("photo/a(1).jpg"),
                                                 destination.Join("document/n.txt")}));
    // Sorted by name, equal names in the order of their sources.
    EXPECT_EQ(Contents(destination.Join("photo/a.jpg")), "first");
    // The contents show that the first source's a.jpg took the plain name.
    EXPECT_EQ(Contents(destination.Join("photo/a(1).jpg")), "second");
}

TEST(RecoverySession, EachFileIsReportedRecoveredDamagedOrFailedAndTheRestAreCopied) {
    FakeWorkspace workspace;
    // Per the checks below, b.txt fails to read and c.txt carries two unreadable sectors, while
    // a.txt and d.txt read whole.
    const std::size_t source =
        workspace.Scanned({{"a.txt", "a"},
                           {"b.txt", "b", platform::kErrorReadFault},
                           {"c.txt", "c", platform::kSuccess, 2},
                           {"d.txt", "d"}});
    ResultView view(workspace.catalogue);
    korvane::test::TemporaryFolder destination;
    RecoverySession recovery(view, destination.Path());
    std::vector<RecoveredFile> results;
    const RecoveryCounts counts =
        recovery.Run(view.ListByType({}, {source}),
                     [&results](const RecoveredFile& file) { results.push_back(file); });
    EXPECT_EQ(counts.recovered, 2u);
    EXPECT_EQ(counts.damaged, 1u);
    EXPECT_EQ(counts.failed, 1u);
    ASSERT_EQ(results.size(), 4u);
    // Results come in name order, so index 1 is b.txt.
    EXPECT_EQ(results[1].status, platform::kErrorReadFault);
    EXPECT_EQ(results[1].errorText, platform::StatusText(platform::kErrorReadFault));
    // A failed read does not count as damaged: damaged means copied despite unreadable sectors.
    EXPECT_FALSE(results[1].Damaged());
    EXPECT_TRUE(results[0].errorText.empty());
    // A failed file leaves no partial copy behind.
    EXPECT_FALSE(fs::exists(destination.Join("document/b.txt")));
    // The damaged copy is written, with the count of its own unreadable
    // sectors; the file after it is whole again.
    EXPECT_TRUE(results[2].Damaged());
    EXPECT_EQ(results[2].unreadableSectors, 2u);
    EXPECT_EQ(results[2].status, platform::kSuccess);
    EXPECT_EQ(Contents(destination.Join("document/c.txt")), "c");
    // Indexes 0 and 3 are a.txt and d.txt.
    for (const std::size_t whole : {0u, 3u}) {
        EXPECT_FALSE(results[whole].Damaged());
        EXPECT_EQ(results[whole].unreadableSectors, 0u);
    }
    EXPECT_EQ(Contents(destination.Join("document/d.txt")), "d");
}

TEST(RecoverySession, AStopSkipsTheFilesNotYetCopied) {
    FakeWorkspace workspace;
    const std::size_t source = workspace.Scanned({{"a.txt", "a"}, {"b.txt", "b"}, {"c.txt", "c"}});
    ResultView view(workspace.catalogue);
    korvane::test::TemporaryFolder destination;
    RecoverySession recovery(view, destination.Path());
    const RecoveryCounts counts =
        recovery.Run(view.ListByType({}, {source}),
                     [&recovery](const RecoveredFile&) { recovery.RequestStop(); });
    EXPECT_TRUE(counts.stopped);
    EXPECT_EQ(counts.found, 3u);
    EXPECT_EQ(counts.recovered, 1u);
    EXPECT_TRUE(fs::exists(destination.Join("document/a.txt")));
    EXPECT_FALSE(fs::exists(destination.Join("document/b.txt")));
    EXPECT_FALSE(fs::exists(destination.Join("document/c.txt")));
}

}  // namespace
}  // namespace korvane::app::test
