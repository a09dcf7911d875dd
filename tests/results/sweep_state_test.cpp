/*
 * Round-trips a sweep state through SaveSweepState and LoadSweepState in a temporary folder. It
 * then cuts the saved file short: a state without its trailing carved end still loads, with that
 * field at zero, while one byte less is refused.
 */
#include "results/sweep_state.h"

#include <gtest/gtest.h>

#include "support/fixtures.h"

namespace korvane::results {
namespace {

using korvane::test::TemporaryFolder;

TEST(SweepStateFile, KeepsThePositionCountsAndCarvedEndAndReadsAnOlderStateWithoutIt) {
    TemporaryFolder folder;
    // Every field gets a distinct nonzero value, so a swapped or dropped field shows up as a
    // mismatch after loading.
    const SweepState saved{.progress = {.extentStart = 7,
                                        .extentLength = 9000,
                                        .extentDone = 512,
                                        .sectorsDone = 519,
                                        .filesFound = 4},
                           .storeCounts = {1, 2, 3},
                           .carvedEnd = 1100};
    ASSERT_EQ(SaveSweepState(folder.Path(), saved), 0);
    const std::optional<SweepState> loaded = LoadSweepState(folder.Path());
    ASSERT_TRUE(loaded.has_value());
    EXPECT_EQ(loaded->progress.extentStart, 7u);
    EXPECT_EQ(loaded->progress.extentLength, 9000u);
    EXPECT_EQ(loaded->progress.extentDone, 512u);
    EXPECT_EQ(loaded->progress.sectorsDone, 519u);
    EXPECT_EQ(loaded->progress.filesFound, 4u);
    EXPECT_EQ(loaded->storeCounts, (std::array<std::uint32_t, kSweepStoreCount>{1, 2, 3}));
    EXPECT_EQ(loaded->carvedEnd, 1100u);

    // A state written before the carved end was kept ends after the counts.
    const std::string path = folder.Join(std::string(kSweepStateFileName));
    std::vector<std::uint8_t> bytes = korvane::test::ReadWholeFile(path);
    // The last 8 bytes hold the carved end, so dropping them leaves the layout that ended after
    // the store counts.
    bytes.resize(bytes.size() - 8);
    korvane::test::WriteWholeFile(path, bytes);
    const std::optional<SweepState> older = LoadSweepState(folder.Path());
    ASSERT_TRUE(older.has_value());
    EXPECT_EQ(older->storeCounts, loaded->storeCounts);
    EXPECT_EQ(older->carvedEnd, 0u);
    // Anything shorter is no state.
    bytes.resize(bytes.size() - 1);
    // One byte short of that older layout, LoadSweepState must return an empty optional rather
    // than a partial state.
    korvane::test::WriteWholeFile(path, bytes);
    EXPECT_FALSE(LoadSweepState(folder.Path()).has_value());
}

}  // namespace
}  // namespace korvane::results
