// korvane-cli's JSON output when a path holds bytes that form no UTF-8 (a
// Linux file name may hold any bytes but "/" and NUL): every command writes
// them as U+FFFD and goes on, instead of aborting.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <sstream>

#include "support/fake_disk_tree.h"
#include "support/fixtures.h"
#include "support/program_runner.h"

namespace korvane::test {
namespace {

constexpr std::string_view kReplacementCharacter = "\xEF\xBF\xBD";

TEST(JsonOutput, BytesThatFormNoUtf8AreWrittenAsReplacementCharacters) {
    TemporaryFolder folder;
    TemporaryFolder dataHome;
    const std::string image = folder.Join("bad\xFF.img");
    WriteWholeFile(image, ReadWholeFile(FixturePath("fat16-deleted.img")));
    FakeDiskTree tree;
    tree.AddDisk("sda", image);
    std::map<std::string, std::string> environment = tree.Environment();
    environment["XDG_DATA_HOME"] = dataHome.Path();
    const struct {
        std::vector<std::string> arguments;
        bool printsThePath;
    } commands[] = {
        {{"probe", "--json", image}, true},
        {{"scan", image, "--json", "--quiet", "--recover-to", folder.Join("out\xFE")}, true},
        // Leaves a deep scan of the image for "sessions".
        {{"scan", image, "--deep", "--no-resume", "--json", "--quiet", "--types", "jpg"}, false},
        {{"sessions", "--json"}, true},
        {{"image", "disk:0:0:64", folder.Join("copy\xC3.img"), "--json", "--quiet"}, true},
    };
    for (const auto& command : commands) {
        std::vector<std::string> arguments = command.arguments;
        const std::string what = arguments[0] + " " + arguments[1];
        arguments.insert(arguments.begin(), CliPath());
        const ProgramResult result = RunProgram(arguments, environment);
        EXPECT_EQ(result.exitStatus, 0) << what << ": " << result.standardError;
        EXPECT_EQ(result.standardOutput.find(kReplacementCharacter) != std::string::npos,
                  command.printsThePath)
            << what << ": " << result.standardOutput;
        std::istringstream lines(result.standardOutput);
        int count = 0;
        for (std::string line; std::getline(lines, line); ++count) {
            EXPECT_TRUE(nlohmann::json::accept(line)) << what << ": " << line;
        }
        EXPECT_GT(count, 0) << what;
    }
}

}  // namespace
}  // namespace korvane::test
