/*
 * Tests RescueMap, which covers a byte range with ordered blocks each in one BlockState, and its
 * text form. Mark is checked for splitting, cutting and joining blocks; the byte and bad-area
 * figures are checked on a small map; FormatRescueMap and ParseRescueMap must round-trip a map and
 * accept or refuse sample texts; and a saved map is read back with the ddrescuelog tool when it is
 * installed.
 */
#include "disk/rescue_map.h"

#include <gtest/gtest.h>

#include <cstdio>

#include "disk/rescue_map_file.h"
#include "support/fixtures.h"

namespace korvane::disk {
namespace {

using S = BlockState;

// Each case marks a fresh 100-byte map in order, so a later mark overrides an earlier one where
// they overlap.
TEST(RescueMapTest, MarkingSplitsAndJoinsBlocks) {
    struct Marking {
        std::uint64_t position, size;
        BlockState state;
    };
    const struct {
        const char* name;
        std::vector<Marking> markings;
        std::vector<MapBlock> expected;
    } cases[] = {
        {"nothing marked", {}, {{0, 100, S::kUntried}}},
        {"the start", {{0, 10, S::kRescued}}, {{0, 10, S::kRescued}, {10, 90, S::kUntried}}},
        {"the middle",
         {{40, 10, S::kBad}},
         {{0, 40, S::kUntried}, {40, 10, S::kBad}, {50, 50, S::kUntried}}},
        {"the end", {{90, 10, S::kRescued}}, {{0, 90, S::kUntried}, {90, 10, S::kRescued}}},
        {"neighbours of one state join",
         {{0, 10, S::kRescued}, {20, 10, S::kRescued}, {10, 10, S::kRescued}},
         {{0, 30, S::kRescued}, {30, 70, S::kUntried}}},
        {"over several blocks",
         {{10, 10, S::kBad}, {30, 10, S::kUntrimmed}, {15, 20, S::kRescued}},
         {{0, 10, S::kUntried},
          {10, 5, S::kBad},
          {15, 20, S::kRescued},
          {35, 5, S::kUntrimmed},
          {40, 60, S::kUntried}}},
        {"past the end is cut", {{95, 50, S::kBad}}, {{0, 95, S::kUntried}, {95, 5, S::kBad}}},
        {"empty marks change nothing",
         {{30, 0, S::kBad}, {100, 5, S::kBad}},
         {{0, 100, S::kUntried}}},
        {"the whole", {{10, 10, S::kBad}, {0, 100, S::kRescued}}, {{0, 100, S::kRescued}}},
    };
    // In "over several blocks" the rescued mark from 15 to 35 cuts the bad block 10 to 20 down to
    // 10 to 15 and the untrimmed block 30 to 40 down to 35 to 40; marks past 100 are cut there,
    // and marks of size 0 or starting at 100 change nothing.
    for (const auto& c : cases) {
        RescueMap map(100);
        for (const Marking& m : c.markings) map.Mark(m.position, m.size, m.state);
        EXPECT_EQ(map.Blocks(), c.expected) << c.name;
    }
}

TEST(RescueMapTest, FiguresCountTheBadAreas) {
    RescueMap map(1000);
    map.Mark(0, 100, S::kRescued);
    map.Mark(100, 10, S::kBad);
    map.Mark(110, 200, S::kRescued);
    map.Mark(310, 40, S::kUntrimmed);
    map.Mark(350, 5, S::kUnscraped);
    EXPECT_EQ(map.BytesIn(S::kRescued), 300u);
    EXPECT_EQ(map.BadAreas(), 2u);  // '-' at 100, and '*' with '/' after it
    // The 55 bytes are the 10 bad, 40 untrimmed and 5 unscraped; the rescued bytes and the untried
    // rest from 355 are not counted.
    EXPECT_EQ(map.BadAreaBytes(), 55u);
    EXPECT_EQ(map.BlocksIn(S::kBad), (std::vector<MapBlock>{{100, 10, S::kBad}}));
}

TEST(RescueMapFileTest, TextReadsBackAsWritten) {
    // A 1 GiB map with a bad sector right after the first MiB and an unscraped last sector; phase,
    // pass, position and source offset are set so the round trip carries them too.
    RescueMap map(0x40000000);
    map.Mark(0, 0x100000, S::kRescued);
    map.Mark(0x100000, 0x200, S::kBad);
    map.Mark(0x3FFFFE00, 0x200, S::kUnscraped);
    map.currentPosition = 0x100000;
    map.phase = RescuePhase::kRetrying;
    map.pass = 2;
    map.sourceOffset = 0x100000;
    const std::string text = FormatRescueMap(map);
    // Positions and sizes are written as eight-digit hexadecimal with two spaces before the state.
    EXPECT_NE(text.find("0x00100000  0x00000200  -\n"), std::string::npos) << text;
    std::string error;
    const std::optional<RescueMap> parsed = ParseRescueMap(text, error);
    ASSERT_TRUE(parsed) << error;
    EXPECT_EQ(*parsed, map);
}

TEST(RescueMapFileTest, ReadsWhatDdrescueWritesAndRefusesTheRest) {
    const struct {
        const char* name;
        const char* text;
        bool reads;
    } cases[] = {
        {"ddrescue's own",
         "# Mapfile. Created by GNU ddrescue\n# current_pos  current_status  current_pass\n"
         "0x00010000     +               1\n#      pos        size  status\n"
         "0x00000000  0x00010000  +\n0x00010000  0x00000200  -\n",
         true},
        {"decimal, no pass, blank lines", "\n0 ?\n\n0 512 +\n512 1024 ?\n", true},
        {"filling status", "0 F 1\n0 512 +\n", true},
        {"no status line", "# only comments\n", false},
        {"a gap", "0 ?\n0 512 +\n1024 512 -\n", false},
        {"an overlap", "0 ?\n0 512 +\n256 512 -\n", false},
        {"not from 0", "0 ?\n512 512 +\n", false},
        {"an empty block", "0 ?\n0 0 +\n", false},
        {"an unknown state", "0 ?\n0 512 x\n", false},
        {"a negative size", "0 ?\n0 -512 +\n", false},
        {"words after the state", "0 ?\n0 512 + more\n", false},
        {"past 64-bit positions", "0 ?\n0 0xFFFFFFFFFFFFFFFF +\n0xFFFFFFFFFFFFFFFF 2 +\n", false},
        {"a retry pass past the first five", "0 - 12\n0 512 -\n", true},
        {"a pass of 0", "0 ? 0\n0 512 +\n", false},
    };
    // An error message is filled exactly when parsing fails; the cases refuse gaps, overlaps, a
    // first block not at 0, empty or negative blocks, unknown states, trailing words, ends past 64
    // bits and a pass of 0, and accept decimal numbers, blank lines and comment lines.
    for (const auto& c : cases) {
        std::string error;
        EXPECT_EQ(ParseRescueMap(c.text, error).has_value(), c.reads) << c.name << ": " << error;
        EXPECT_EQ(error.empty(), c.reads) << c.name;
    }
}

TEST(RescueMapFileTest, DdrescuelogReadsOurMap) {
    // The test is skipped when the tool is not on the path.
    if (std::system("command -v ddrescuelog >/dev/null 2>&1") != 0) {
        GTEST_SKIP() << "ddrescuelog (package gddrescue) is not installed";
    }
    test::TemporaryFolder folder;
    const std::string path = folder.Join("image.img.map");
    RescueMap map(4096 * 512);
    map.Mark(0, 4096 * 512, S::kRescued);
    map.Mark(7 * 512, 2 * 512, S::kBad);
    map.Mark(4000 * 512, 512, S::kBad);
    // Marking 100 to 102 back to untried splits the rescued block, so the saved map holds three
    // states.
    map.Mark(100 * 512, 3 * 512, S::kUntried);
    map.phase = RescuePhase::kFinished;
    ASSERT_EQ(SaveRescueMap(map, path), platform::kSuccess);

    // Runs the tool on the saved map and returns its standard output and error together; if popen
    // fails the output stays empty and the checks below fail.
    const auto run = [&](const std::string& arguments) {
        std::string output;
        FILE* pipe = ::popen(("ddrescuelog " + arguments + " '" + path + "' 2>&1").c_str(), "r");
        char buffer[256];
        while (pipe != nullptr && std::fgets(buffer, sizeof buffer, pipe) != nullptr)
            output += buffer;
        if (pipe != nullptr) ::pclose(pipe);
        return output;
    };
    // In 512-byte blocks the bad ones are 7, 8 and 4000, and the untried ones 100 to 102.
    EXPECT_EQ(run("-b 512 --list-blocks=-"), "7\n8\n4000\n");
    EXPECT_EQ(run("-b 512 --list-blocks=?"), "100\n101\n102\n");
}

}  // namespace
}  // namespace korvane::disk
