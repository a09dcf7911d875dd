/*
 * Checks what korvane-cli sessions prints for the saved deep scans of a scan log. The fixture
 * writes that log directly through results::CScanLog under a per-test XDG_DATA_HOME, then runs the
 * program against the same data folder, so WriteCatalogue must run before Sessions for the listing
 * to hold anything. The two scans are saved one after the other and land in folders 1 and 2, which
 * the program lists in that order, either as JSON Lines or as text.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <sstream>

#include "results/scan_log.h"
#include "support/fixtures.h"
#include "support/program_runner.h"

namespace korvane::test {
namespace {

class SessionsCommandTest : public ::testing::Test {
protected:
    // The scan log lives under Korvane/ScanLog inside the data home, where the program looks when
    // XDG_DATA_HOME points at dataHome_.
    std::string LogFolder() const { return dataHome_.Path() + "/Korvane/ScanLog"; }
    ProgramResult Sessions(const std::vector<std::string>& options = {}) {
        std::vector<std::string> arguments{CliPath(), "sessions"};
        arguments.insert(arguments.end(), options.begin(), options.end());
        return RunProgram(arguments, {{"XDG_DATA_HOME", dataHome_.Path()}});
    }
    // An unfinished scan of a disk area and a finished scan of an image.
    void WriteCatalogue() {
        results::CScanLog log(LogFolder(),
                              [](std::uint32_t, std::uint64_t) -> std::uint64_t { return 0; });
        log.NewScanFolder();
        // Disk 1, start sector 2048, 409600 sectors: the program shows this source as
        // disk:1:2048:409600, with 102400 sectors done.
        ASSERT_EQ(log.SaveScanProgress(1, 2048, 409600,
                                       {.extentStart = 500,
                                        .extentLength = 9000,
                                        .extentDone = 100,
                                        .sectorsDone = 102400,
                                        .filesFound = 12},
                                       log.CurrentScanFolder(), ""),
                  platform::kSuccess);
        // The image file, 8192 zero bytes, is written before its scan is saved under that path.
        test::WriteWholeFile(Image(), std::vector<std::uint8_t>(8192));
        log.NewScanFolder();
        // It swept the free sectors alone.
        ASSERT_EQ(log.SaveScanProgress(0, 0, 16, {.sectorsDone = 4, .filesFound = 3},
                                       log.CurrentScanFolder(), Image()),
                  platform::kSuccess);
    }
    std::string Image() const { return dataHome_.Join("card.img"); }

    TemporaryFolder dataHome_;
};

TEST_F(SessionsCommandTest, ListsEachScanAsOneJsonLine) {
    WriteCatalogue();
    const ProgramResult result = Sessions({"--json"});
    ASSERT_EQ(result.exitStatus, 0) << result.standardError;
    std::istringstream lines(result.standardOutput);
    std::vector<nlohmann::json> scans;
    for (std::string line; std::getline(lines, line);) scans.push_back(nlohmann::json::parse(line));
    ASSERT_EQ(scans.size(), 2u);

    EXPECT_EQ(scans[0]["source"], "disk:1:2048:409600");
    EXPECT_EQ(scans[0]["kind"], "volume");
    EXPECT_EQ(scans[0]["finished"], false);
    // 102400 / 409600 = 0.25, reported as 25.0.
    EXPECT_DOUBLE_EQ(scans[0]["percent"].get<double>(), 25.0);
    EXPECT_EQ(scans[0]["filesFound"], 12);
    EXPECT_EQ(scans[0]["extentStart"], 500);
    EXPECT_EQ(scans[0]["folder"], LogFolder() + "/1/");

    EXPECT_EQ(scans[1]["source"], Image());
    EXPECT_EQ(scans[1]["kind"], "image");
    // The second scan counts as finished at 100%, though sectorsDone holds only 4 of its 16
    // sectors.
    EXPECT_EQ(scans[1]["finished"], true);
    EXPECT_DOUBLE_EQ(scans[1]["percent"].get<double>(), 100.0);
    EXPECT_EQ(scans[1]["folder"], LogFolder() + "/2/");
}

TEST_F(SessionsCommandTest, TextNamesSourceProgressAndFolder) {
    WriteCatalogue();
    const ProgramResult result = Sessions();
    ASSERT_EQ(result.exitStatus, 0) << result.standardError;
    // Each fragment may appear anywhere in the text, so order and layout are not checked.
    for (const std::string& expected :
         {std::string("disk:1:2048:409600"),
          std::string("unfinished, 25.0% (102400 of 409600 sectors)"),
          std::string("finished, 100.0%"), Image(), LogFolder() + "/2/"}) {
        EXPECT_NE(result.standardOutput.find(expected), std::string::npos) << expected << " in\n"
                                                                           << result.standardOutput;
    }
}

TEST_F(SessionsCommandTest, AnEmptyScanLogSaysSoAndCreatesNothing) {
    const ProgramResult text = Sessions();
    EXPECT_EQ(text.exitStatus, 0);
    EXPECT_NE(text.standardOutput.find("No saved deep scans"), std::string::npos);
    const ProgramResult json = Sessions({"--json"});
    EXPECT_EQ(json.exitStatus, 0);
    // With no scans, --json prints nothing at all, not an empty array or a message.
    EXPECT_EQ(json.standardOutput, "");
    // Listing must not create the scan log folder.
    EXPECT_FALSE(std::filesystem::exists(LogFolder()));
}

}  // namespace
}  // namespace korvane::test
