// korvane-cli's verdict on recovered files, end to end: deleted pictures of
// a FAT volume, two of them fragmented, which the read of a deleted file
// over the free clusters brings back with another deleted file's cluster in
// their middle.
#include <gtest/gtest.h>

#include <algorithm>
#include <nlohmann/json.hpp>
#include <sstream>

#include "support/engine_test_support.h"
#include "support/fixtures.h"
#include "support/program_runner.h"
#include "support/shown_names.h"

namespace korvane::test {
namespace {

TEST(RecoveryVerdict, FragmentedDeletedPicturesComeBackDamagedAndTheWholeOneIntact) {
    // Rows of path ("Pictures/split.jpg"), size, md5, content.
    const std::vector<std::vector<std::string>> key = ReadKeyRows("fat12-fragmented", 4);
    ASSERT_EQ(key.size(), 3u);
    TemporaryFolder dataHome;
    const auto scan = [&dataHome](const std::string& output, bool json) {
        std::vector<std::string> arguments = {CliPath(), "scan", FixturePath("fat12-fragmented.img"),
                                              "--quiet", "--types", "jpg,png", "--recover-to", output};
        if (json) arguments.push_back("--json");
        return RunProgram(arguments, {{"XDG_DATA_HOME", dataHome.Path()}});
    };

    TemporaryFolder jsonOutput;
    const ProgramResult result = scan(jsonOutput.Path(), true);
    // Damaged files make the run's status say that not all came back.
    EXPECT_EQ(result.exitStatus, 1) << result.standardError;
    std::vector<nlohmann::json> lines;
    std::istringstream stream(result.standardOutput);
    for (std::string line; std::getline(stream, line);) lines.push_back(nlohmann::json::parse(line));
    ASSERT_EQ(lines.size(), key.size() + 1) << result.standardOutput;
    EXPECT_EQ(lines.back()["summary"], (nlohmann::json{{"found", 3},
                                                       {"recovered", 1},
                                                       {"intact", 1},
                                                       {"unknown", 0},
                                                       {"damaged", 2},
                                                       {"failed", 0}}));
    lines.pop_back();
    for (const nlohmann::json& line : lines) {
        SCOPED_TRACE(line.dump());
        const auto entry = std::ranges::find_if(key, [&line](const auto& row) {
            return SameShownPath("Pictures/" + line["name"].get<std::string>(), row[0]);
        });
        ASSERT_NE(entry, key.end());
        const bool fragmented = (*entry)[3] == "fragmented";
        EXPECT_EQ(line["verdict"], fragmented ? "damaged" : "intact");
        EXPECT_EQ(line["result"], fragmented ? "damaged" : "recovered");
        EXPECT_EQ(line["unreadableSectors"], 0);
        EXPECT_EQ(line["size"], std::stoull((*entry)[1]));
        // The verdict is the check's, not a difference from the key.
        EXPECT_EQ(FileMd5(line["output"]) == (*entry)[2], !fragmented);
    }

    TemporaryFolder textOutput;
    const ProgramResult text = scan(textOutput.Path(), false);
    EXPECT_EQ(text.exitStatus, 1);
    for (const char* expected :
         {"/!plit.jpg\tDAMAGED: its JPEG checksums or structure do not hold\n",
          "/!plit.png\tDAMAGED: its PNG checksums or structure do not hold\n", "/!hole.jpg\tintact\n",
          "found 3 files, recovered 1 (1 intact, 0 unknown), damaged 2, failed 0\n"}) {
        EXPECT_NE(text.standardOutput.find(expected), std::string::npos)
            << expected << text.standardOutput;
    }
}

}  // namespace
}  // namespace korvane::test
