// korvane-cli scan --all: the files a volume still holds are listed beside
// the deleted ones, as "live", and copied out byte for byte (a fragmented
// one along its chain or runs), on real NTFS, FAT32 and exFAT images; also
// when the volume's boot sector is gone and only the deep scan finds them.
// The Sleuth Kit's tsk_recover -e, which copies a volume's every file, is
// the oracle on the NTFS and FAT images.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <nlohmann/json.hpp>
#include <sstream>

#include "support/engine_test_support.h"
#include "support/fixtures.h"
#include "support/program_runner.h"

namespace korvane::test {
namespace {

constexpr const char* kTskRecover = "/usr/bin/tsk_recover";

struct LiveKeyLine {
    std::string md5;
    bool live = false;
};

// path -> what the image's key says of it.
std::map<std::string, LiveKeyLine> LiveKey(const std::string& image) {
    std::map<std::string, LiveKeyLine> key;
    for (const std::vector<std::string>& row : ReadKeyRows(image, 4)) {
        key[row[0]] = {row[2], row[3] == "live"};
    }
    return key;
}

// "Documents\" + "notes.txt" -> "Documents/notes.txt"
std::string ItemPath(const nlohmann::json& item) {
    std::string path = item["path"].get<std::string>();
    std::replace(path.begin(), path.end(), '\\', '/');
    return path + item["name"].get<std::string>();
}

// The listed files by path, the summary line left out.
std::map<std::string, nlohmann::json> ListedFiles(const std::string& output) {
    std::map<std::string, nlohmann::json> files;
    std::istringstream stream(output);
    for (std::string line; std::getline(stream, line);) {
        nlohmann::json item = nlohmann::json::parse(line);
        if (item.contains("summary")) continue;
        const std::string path = ItemPath(item);
        files[path] = std::move(item);
    }
    return files;
}

// korvane-cli scan with JSON lines and a scan log of its own.
class CliScan {
protected:
    ProgramResult Scan(std::vector<std::string> arguments) {
        arguments.insert(arguments.begin(), {CliPath(), "scan"});
        arguments.insert(arguments.end(), {"--json", "--quiet"});
        return RunProgram(arguments, {{"XDG_DATA_HOME", dataHome_.Path()}});
    }
    TemporaryFolder dataHome_;
};

class LiveFiles : public ::testing::TestWithParam<const char*>, protected CliScan {};

TEST_P(LiveFiles, ListedOnlyWhenAskedAndCopiedOutByteForByte) {
    const std::string image = FixturePath(std::string(GetParam()) + ".img");
    const std::map<std::string, LiveKeyLine> key = LiveKey(GetParam());
    ASSERT_FALSE(key.empty());

    // By default the scan lists deleted files only.
    const ProgramResult deletedOnly = Scan({image});
    ASSERT_EQ(deletedOnly.exitStatus, 0) << deletedOnly.standardError;
    const std::map<std::string, nlohmann::json> deleted = ListedFiles(deletedOnly.standardOutput);
    for (const auto& [path, line] : key) {
        EXPECT_EQ(deleted.contains(path), !line.live) << path;
    }
    for (const auto& [path, item] : deleted) EXPECT_NE(item["state"], "live") << path;

    TemporaryFolder output;
    const ProgramResult all = Scan({image, "--all", "--recover-to", output.Path(), "--keep-folders"});
    ASSERT_EQ(all.exitStatus, 0) << all.standardError;
    const std::map<std::string, nlohmann::json> listed = ListedFiles(all.standardOutput);
    for (const auto& [path, line] : key) {
        const auto item = listed.find(path);
        ASSERT_NE(item, listed.end()) << path;
        if (line.live) {
            EXPECT_EQ(item->second["state"], "live") << path;
        } else {
            EXPECT_EQ(item->second["state"], 1) << path;
        }
        EXPECT_EQ(item->second["result"], "recovered") << path;
        EXPECT_EQ(FileMd5(output.Join(path)), line.md5) << path;
    }
    // Everything else --all adds is what the volume holds: nothing listed
    // by default turns live, nothing deleted is lost.
    for (const auto& [path, item] : deleted) EXPECT_TRUE(listed.contains(path)) << path;
}

// A volume that no longer mounts: its boot sector wiped, the deep scan
// finds the MFT and lists the files still in use there as live.
class UnmountableVolume : public ::testing::Test, protected CliScan {};

TEST_F(UnmountableVolume, AnNtfsWithoutItsBootSectorGivesUpItsFilesToTheDeepScan) {
    TemporaryFolder folder;
    const std::string image = EditedFixture(folder, "ntfs-live.img", [](auto& bytes) {
        std::fill(bytes.begin(), bytes.begin() + 512, std::uint8_t{0});
    });
    TemporaryFolder output;
    const ProgramResult result =
        Scan({image, "--deep", "--all", "--recover-to", output.Path(), "--keep-folders"});
    ASSERT_EQ(result.exitStatus, 0) << result.standardError;
    const std::map<std::string, nlohmann::json> listed = ListedFiles(result.standardOutput);
    for (const auto& [path, line] : LiveKey("ntfs-live")) {
        const auto item = listed.find(path);
        ASSERT_NE(item, listed.end()) << path;
        EXPECT_EQ(item->second["state"] == "live", line.live) << path;
        EXPECT_EQ(FileMd5(output.Join(path)), line.md5) << path;
    }
}

INSTANTIATE_TEST_SUITE_P(Fixtures, LiveFiles,
                         ::testing::Values("ntfs-live", "fat32-live", "exfat-live"),
                         [](const auto& info) {
                             std::string name = info.param;
                             std::replace(name.begin(), name.end(), '-', '_');
                             return name;
                         });

class LiveFilesBesideTsk : public ::testing::TestWithParam<const char*>, protected CliScan {};

// Every file tsk_recover -e writes is one --all copies out, with the same
// bytes, but for the deleted ones whose clusters were given to another
// file since (which each tool reads differently, neither truly): those are
// the deleted files the key leaves out.
TEST_P(LiveFilesBesideTsk, EveryFileTskRecoverCopiesComesOutTheSame) {
    if (!std::filesystem::exists(kTskRecover)) GTEST_SKIP() << "The Sleuth Kit is not installed";
    const std::string image = FixturePath(std::string(GetParam()) + ".img");
    TemporaryFolder theirs;
    const ProgramResult tsk = RunProgram({kTskRecover, "-e", image, theirs.Path()});
    ASSERT_EQ(tsk.exitStatus, 0) << tsk.standardError;
    TemporaryFolder ours;
    const ProgramResult scan = Scan({image, "--all", "--recover-to", ours.Path(), "--keep-folders"});
    ASSERT_EQ(scan.exitStatus, 0) << scan.standardError;
    const std::map<std::string, nlohmann::json> listed = ListedFiles(scan.standardOutput);
    const std::map<std::string, LiveKeyLine> key = LiveKey(GetParam());

    std::size_t compared = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(theirs.Path())) {
        if (!entry.is_regular_file()) continue;
        const std::string path = std::filesystem::relative(entry.path(), theirs.Path()).string();
        const auto item = listed.find(path);
        ASSERT_NE(item, listed.end()) << path << " is copied by tsk_recover alone";
        if (item->second["state"] != "live" && !key.contains(path)) continue;
        EXPECT_EQ(ReadWholeFile(ours.Join(path)), ReadWholeFile(entry.path().string())) << path;
        ++compared;
    }
    // tsk_recover writes no empty files; every other file of the key it does.
    EXPECT_EQ(compared, key.size() - 1);
}

INSTANTIATE_TEST_SUITE_P(Fixtures, LiveFilesBesideTsk, ::testing::Values("ntfs-live", "fat32-live"),
                         [](const auto& info) {
                             std::string name = info.param;
                             std::replace(name.begin(), name.end(), '-', '_');
                             return name;
                         });

}  // namespace
}  // namespace korvane::test
