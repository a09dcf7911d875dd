// Levels of parent folders over trees of folder records given as a map of
// parents: deep chains, loops, chains into a loop and lost folders, each
// folder's record read once whatever order the levels are asked in.
#include "ntfs/parent_levels.h"

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <vector>

#include "layout/ntfs_layout.h"

namespace korvane::ntfs {
namespace {

constexpr std::uint32_t kRoot = kRootFolderRecord;
// A parent whose record cannot be read as a folder: its chain ends there.
constexpr std::uint32_t kUnreadable = 0xFFFFFFFF;

// Folders first..first+count-1, each the parent of the next.
struct Chain {
    std::uint32_t first = 0;
    std::uint32_t count = 0;
    std::uint32_t parentOfFirst = 0;
};

struct Walks {
    std::map<std::uint32_t, std::uint32_t> parents;
    std::map<std::uint32_t, int> reads;
    std::map<std::uint32_t, int> visits;
    ParentLevels levels;

    std::uint32_t LevelOf(std::uint32_t folder) {
        return levels.LevelOf(
            folder, [this](std::uint32_t met) { ++visits[met]; },
            [this](std::uint32_t met) -> std::optional<std::uint32_t> {
                ++reads[met];
                const std::uint32_t parent = parents.at(met);
                if (parent == kUnreadable) return std::nullopt;
                return parent;
            });
    }
};

TEST(ParentLevels, LevelsCountTheChainAndEveryFolderIsReadOnce) {
    const struct {
        const char* what;
        std::vector<Chain> chains;
        std::vector<std::uint32_t> askedFirst;  // then every folder, ascending
        std::map<std::uint32_t, std::uint32_t> expected;
    } cases[] = {
        // 100 (under the root) .. 3099: the deepest is at level 3000.
        {"a deep chain, shallow folders first",
         {{100, 3000, kRoot}},
         {},
         {{100, 1}, {1099, 1000}, {3099, 3000}}},
        {"a deep chain, the deepest first",
         {{100, 3000, kRoot}},
         {3099},
         {{100, 1}, {2099, 2000}, {3099, 3000}}},
        {"a deep chain from its middle",
         {{100, 3000, kRoot}},
         {1600, 3099},
         {{100, 1}, {1600, 1501}, {3099, 3000}}},
        {"a folder that is its own parent", {{40, 1, 40}}, {}, {{40, 1}}},
        {"two folders, each the other's parent", {{40, 2, 41}}, {}, {{40, 2}, {41, 2}}},
        // Every folder of a loop has all of it above; 3000..3009 lead into
        // it at 1000.
        {"a long loop and a chain into it",
         {{200, 2000, 2199}, {3000, 10, 1000}},
         {3009},
         {{200, 2000}, {2199, 2000}, {3000, 2001}, {3009, 2010}}},
        {"a loop met from its middle first",
         {{200, 2000, 2199}},
         {1500},
         {{200, 2000}, {1500, 2000}, {2199, 2000}}},
        // A folder whose record is unreadable still counts.
        {"a chain below a lost folder",
         {{499, 101, kUnreadable}},
         {599},
         {{499, 1}, {500, 2}, {599, 101}}},
    };
    for (const auto& c : cases) {
        Walks walks;
        for (const Chain& chain : c.chains) {
            walks.parents[chain.first] = chain.parentOfFirst;
            for (std::uint32_t folder = chain.first + 1; folder < chain.first + chain.count;
                 ++folder) {
                walks.parents[folder] = folder - 1;
            }
        }
        for (const std::uint32_t folder : c.askedFirst) walks.LevelOf(folder);
        for (const auto& [folder, parent] : walks.parents) walks.LevelOf(folder);
        for (const auto& [folder, level] : c.expected) {
            EXPECT_EQ(walks.LevelOf(folder), level) << c.what << ", folder " << folder;
        }
        EXPECT_EQ(walks.reads.size(), walks.parents.size()) << c.what;
        for (const auto& [folder, count] : walks.reads) {
            ASSERT_EQ(count, 1) << c.what << ", folder " << folder << " read again";
            ASSERT_EQ(walks.visits[folder], 1) << c.what << ", folder " << folder;
        }
        EXPECT_EQ(walks.LevelOf(kRoot), 0u) << c.what;
    }
}

}  // namespace
}  // namespace korvane::ntfs
