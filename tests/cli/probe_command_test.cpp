/*
 * Runs korvane-cli's probe command as a separate process and checks the single JSON line it prints
 * for each kind of source: file system fixtures, random bytes, missing or too short files, and
 * disks reached through a fake disk table. Each test calls Probe, then OnlyLine to read the
 * result. Exit status 0 means the probe succeeded, 2 means bad arguments and 3 means an unusable
 * source. Several tests compare the source's bytes before and after, so the probe must never write
 * to what it reads.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "support/fake_disk_tree.h"
#include "support/fixtures.h"
#include "support/program_runner.h"

namespace korvane::test {
namespace {

// The environment is passed on to the child process, which is how a FakeDiskTree's settings reach
// the program.
ProgramResult Probe(const std::string& source, const std::map<std::string, std::string>& environment = {}) {
    return RunProgram({CliPath(), "probe", "--json", source}, environment);
}

// The whole standard output is parsed as one JSON value, so the probe must print exactly one
// object.
nlohmann::json OnlyLine(const ProgramResult& result) {
    return nlohmann::json::parse(result.standardOutput);
}

TEST(ProbeCommand, RecognisesEveryFixtureAndLeavesItUnchanged) {
    const struct {
        const char* fixture;
        const char* filesystem;
        int sectorSize;
        std::uint64_t sectorCount;
        const char* quickEngine;  // null: none yet
    } cases[] = {
        {"fat12.img", "FAT12", 512, 2880, "CFastFatRecovery"},
        {"fat16.img", "FAT16", 512, 32768, "CFastFatRecovery"},
        {"fat16-4k.img", "FAT16", 4096, 16384, "CFastFatRecovery"},
        {"fat32.img", "FAT32", 512, 69632, "CFastFatRecovery"},
        {"ntfs.img", "NTFS", 512, 16384, "CFastNtfsRecovery"},
        {"ntfs-4k.img", "NTFS", 4096, 2048, "CFastNtfsRecovery"},
        {"ext4.img", "ext", 512, 8192, "CFastExtRecovery"},
    };
    for (const auto& c : cases) {
        const std::string path = FixturePath(c.fixture);
        // The bytes are kept so that the check at the end can show the probe left the fixture
        // unchanged.
        const std::vector<std::uint8_t> before = ReadWholeFile(path);
        const ProgramResult result = Probe(path);
        ASSERT_EQ(result.exitStatus, 0) << c.fixture << ": " << result.standardError;
        const nlohmann::json line = OnlyLine(result);
        EXPECT_EQ(line["filesystem"], c.filesystem) << c.fixture;
        EXPECT_EQ(line["sectorSize"], c.sectorSize) << c.fixture;
        EXPECT_EQ(line["sectorCount"], c.sectorCount) << c.fixture;
        // A null quickEngine leaves that field unchecked, though deepEngine must still be present.
        if (c.quickEngine != nullptr) {
            EXPECT_EQ(line["quickEngine"], c.quickEngine) << c.fixture;
        }
        EXPECT_TRUE(line.contains("deepEngine"));
        EXPECT_EQ(ReadWholeFile(path), before) << c.fixture << " was changed";
    }
}

TEST(ProbeCommand, RandomBytesAreNoFileSystem) {
    TemporaryFolder folder;
    const std::string path = folder.Join("random.img");
    // 1 << 20 bytes is 1 MiB, which is 2048 sectors of 512 bytes: the sectorCount expected below.
    WriteWholeFile(path, RandomBytes(1 << 20, 11));
    const ProgramResult result = Probe(path);
    ASSERT_EQ(result.exitStatus, 0) << result.standardError;
    const nlohmann::json line = OnlyLine(result);
    EXPECT_EQ(line["filesystem"], "none");
    EXPECT_TRUE(line["quickEngine"].is_null());
    EXPECT_EQ(line["sectorCount"], 2048);
}

TEST(ProbeCommand, MissingAndUnreadableSourcesExitWith3) {
    ProgramResult missing = Probe("/nonexistent/disk.img");
    EXPECT_EQ(missing.exitStatus, 3);
    EXPECT_NE(missing.standardError.find("/nonexistent/disk.img"), std::string::npos);
    EXPECT_NE(missing.standardError.find("No such file or directory"), std::string::npos);

    TemporaryFolder folder;
    // A folder fails the same way as a missing file.
    ProgramResult folderSource = Probe(folder.Path());
    EXPECT_EQ(folderSource.exitStatus, 3) << folderSource.standardOutput;
}

TEST(ProbeCommand, ImageUnder16KiBGivesNoEngineAndSaysWhy) {
    TemporaryFolder folder;
    std::vector<std::uint8_t> start = ReadWholeFile(FixturePath("ext4.img"));
    // 12288 bytes is 12 KiB, below the 16 KiB in the test's name. The probe exits with 3 yet still
    // prints a JSON line whose reason gives the byte count.
    start.resize(12288);
    const std::string path = folder.Join("short.img");
    WriteWholeFile(path, start);
    const ProgramResult result = Probe(path);
    EXPECT_EQ(result.exitStatus, 3);
    const nlohmann::json line = OnlyLine(result);
    EXPECT_TRUE(line["quickEngine"].is_null());
    EXPECT_TRUE(line["deepEngine"].is_null());
    EXPECT_NE(line["reason"].get<std::string>().find("12288 bytes"), std::string::npos);
    EXPECT_NE(result.standardError.find("too short"), std::string::npos);
}

TEST(ProbeCommand, DiskSourcesThroughTheDiskTable) {
    TemporaryFolder folder;
    // One MiB of zeros comes first, so the FAT16 volume starts at byte 1048576, which is sector
    // 2048 of 512-byte sectors.
    std::vector<std::uint8_t> disk(1 << 20);
    const std::vector<std::uint8_t> volume = ReadWholeFile(FixturePath("fat16.img"));
    disk.insert(disk.end(), volume.begin(), volume.end());
    const std::string diskImage = folder.Join("disk.img");
    WriteWholeFile(diskImage, disk);
    FakeDiskTree tree;
    tree.AddDisk("sda", diskImage);
    const auto environment = tree.Environment();

    // The fields are disk index, first sector and sector count, matching exactly where the volume
    // was placed.
    const ProgramResult range = Probe("disk:0:2048:32768", environment);
    ASSERT_EQ(range.exitStatus, 0) << range.standardError;
    EXPECT_EQ(OnlyLine(range)["filesystem"], "FAT16");
    EXPECT_EQ(OnlyLine(range)["sectorCount"], 32768);

    const ProgramResult whole = Probe("disk:0", environment);
    ASSERT_EQ(whole.exitStatus, 0) << whole.standardError;
    EXPECT_EQ(OnlyLine(whole)["filesystem"], "none");
    // The whole disk has no file system at sector 0. Its size is 2048 + 32768 = 34816 sectors.
    EXPECT_EQ(OnlyLine(whole)["sectorCount"], disk.size() / 512);

    // Only disk 0 was added to the tree, so index 1 names no disk and the source is unusable (3).
    // A range past the disk's end is instead a bad argument (2).
    EXPECT_EQ(Probe("disk:1", environment).exitStatus, 3);
    const ProgramResult pastEnd = Probe("disk:0:2048:999999", environment);
    EXPECT_EQ(pastEnd.exitStatus, 2);
    EXPECT_NE(pastEnd.standardError.find("past the end"), std::string::npos);
    EXPECT_EQ(ReadWholeFile(diskImage), disk);
}

TEST(ProbeCommand, BadArgumentsExitWith2) {
    // The six argument lists are: no command, probe without a source, an unknown command, a
    // non-numeric disk index, a disk source with one field too few, and a zero sector count.
    for (const std::vector<std::string>& arguments :
         {std::vector<std::string>{CliPath()}, {CliPath(), "probe"}, {CliPath(), "frobnicate"},
          {CliPath(), "probe", "disk:x"}, {CliPath(), "probe", "disk:0:1"},
          {CliPath(), "probe", "disk:0:0:0"}}) {
        EXPECT_EQ(RunProgram(arguments).exitStatus, 2) << arguments.back();
    }
    const ProgramResult version = RunProgram({CliPath(), "--version"});
    EXPECT_EQ(version.exitStatus, 0);
    EXPECT_TRUE(version.standardOutput.starts_with("korvane-cli "));
    const ProgramResult help = RunProgram({CliPath(), "probe", "--help"});
    EXPECT_EQ(help.exitStatus, 0);
    EXPECT_NE(help.standardOutput.find("SOURCE"), std::string::npos);
}

}  // namespace
}  // namespace korvane::test
