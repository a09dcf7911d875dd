/*
 * Runs korvane-cli disks against a FakeDiskTree, whose Environment lets the program find disks and
 * partitions backed by image files, and checks both the JSON rows and the text table. The fixture
 * class sets up the MBR image grown sparsely by 50 GiB, the GPT image, an empty 64 MiB disk on
 * USB, a device typed 5, and a disk whose backing file is removed after it is added. Further tests
 * escape a FAT label carrying control bytes, expect exit status 3 when the disk table root does
 * not exist, and list the real machine's disks.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <nlohmann/json.hpp>

#include "support/fake_disk_tree.h"
#include "support/fixtures.h"
#include "support/program_runner.h"

namespace korvane::test {
namespace {

namespace fs = std::filesystem;

// Parses each newline-terminated line as JSON. Text after the last newline is ignored, and a line
// that is not JSON makes parse throw.
std::vector<nlohmann::json> JsonLines(const std::string& text) {
    std::vector<nlohmann::json> lines;
    std::size_t start = 0;
    for (std::size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1) {
        lines.push_back(nlohmann::json::parse(text.substr(start, end - start)));
    }
    return lines;
}

// The partitioned fixtures as the kernel would show them: the MBR disk with
// a 50 GiB unpartitioned tail, the GPT disk, a new disk on USB, a DVD drive
// and a disk whose device has gone.
class DisksCommandTest : public ::testing::Test {
protected:
    DisksCommandTest() {
        const std::string mbr = folder_.Join("mbr.img");
        fs::copy_file(FixturePath("mbr-disk.img"), mbr);
        // The image becomes (40 << 20) + (50 << 30) bytes. In 512-byte sectors that is (40 << 11)
        // + (50 << 21), the end that the unallocated row of disk 0 runs to.
        fs::resize_file(mbr, (40ull << 20) + (50ull << 30));  // sparse
        tree_.AddDisk("sda", mbr);
        // Start and length are in sectors: sda1 covers 2048 to 34815, and sda2 begins right after
        // it at 34816.
        tree_.AddPartition("sda", "sda1", 1, 2048, 32768);
        tree_.AddPartition("sda", "sda2", 2, 34816, 8192);
        tree_.AddPartition("sda", "sda3", 3, 51200, 2);  // the extended container
        // sda2 ends at 43007, leaving 10,240 sectors before sda5 starts at 53248. sda5 itself ends
        // at 69632, where the unallocated row begins.
        tree_.AddPartition("sda", "sda5", 5, 53248, 16384);

        tree_.AddDisk("sdb", FixturePath("gpt-disk.img"));
        tree_.AddPartition("sdb", "sdb1", 1, 2048, 16384);
        tree_.AddPartition("sdb", "sdb2", 2, 18432, 16384);

        const std::string blank = folder_.Join("blank.img");
        WriteWholeFile(blank, {});
        // 64 MiB is 131072 sectors of 512 bytes, the size expected for the whole-disk row.
        fs::resize_file(blank, 64ull << 20);
        tree_.AddDisk("sdc", blank, {.bus = "usb"});

        tree_.AddDisk("sr0", FixturePath("fat16.img"));
        tree_.SetAttribute("sr0", "device/type", "5");

        const std::string gone = folder_.Join("gone.img");
        WriteWholeFile(gone, std::vector<std::uint8_t>(4096));
        tree_.AddDisk("sdd", gone);
        // The backing file is removed after the disk is added, so the program meets a disk whose
        // device path no longer exists.
        fs::remove(gone);
    }

    ProgramResult Disks(bool json) {
        std::vector<std::string> arguments{CliPath(), "disks"};
        if (json) arguments.push_back("--json");
        return RunProgram(arguments, tree_.Environment());
    }

    TemporaryFolder folder_;
    FakeDiskTree tree_;
};

TEST_F(DisksCommandTest, ListsPartitionsStretchesAndWholeDisksInOrder) {
    const ProgramResult result = Disks(true);
    ASSERT_EQ(result.exitStatus, 0) << result.standardError;
    const std::vector<nlohmann::json> rows = JsonLines(result.standardOutput);

    const struct {
        int disk;
        const char* kind;
        const char* filesystem;
        const char* label;
        std::uint64_t firstSector, sectorCount;
        int fsCode;
        bool removable;
    } expected[] = {
        {0, "partition", "FAT", "KORVANE", 2048, 32768, 6, false},
        {0, "partition", "ext4", "korvane", 34816, 8192, 0x83, false},
        // The hole of 10,240 sectors before it is shorter than a cylinder.
        {0, "partition", "NTFS", "KORVANE", 53248, 16384, 7, false},
        {0, "unallocated", "", "", 69632, (40ull << 11) + (50ull << 21) - 69632, 0, false},
        // The exFAT volume of the GPT disk is not offered: its space shows
        // as unallocated.
        {1, "unallocated", "", "", 63, 18432 - 63, 0, false},
        {1, "partition", "FAT", "GPTFAT", 18432, 16384, 6, false},
        {2, "disk", "", "", 0, 131072, 0, true},
    };
    ASSERT_EQ(rows.size(), std::size(expected)) << result.standardOutput;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const auto& row = rows[i];
        const auto& want = expected[i];
        SCOPED_TRACE(row.dump());
        // Both row and volumeTag count from 1 in listing order.
        EXPECT_EQ(row["row"], i + 1);
        EXPECT_EQ(row["volumeTag"], i + 1);
        EXPECT_EQ(row["disk"], want.disk);
        EXPECT_EQ(row["kind"], want.kind);
        EXPECT_EQ(row["filesystem"], want.filesystem);
        EXPECT_EQ(row["label"], want.label);
        EXPECT_EQ(row["firstSector"], want.firstSector);
        EXPECT_EQ(row["sectorCount"], want.sectorCount);
        EXPECT_EQ(row["fsCode"], want.fsCode);
        EXPECT_EQ(row["removable"], want.removable);
    }
    // Not mounted: the whole volume counts as used.
    EXPECT_EQ(rows[0]["totalBytes"], 32768 * 512);
    EXPECT_EQ(rows[0]["usedBytes"], 32768 * 512);
    EXPECT_EQ(rows[0]["freeBytes"], 0);
    // The unallocated stretch is reported as entirely free.
    EXPECT_EQ(rows[3]["freeBytes"], rows[3]["totalBytes"]);
    EXPECT_EQ(rows[0]["partition"], 1);
    // The logical partition keeps its own number, 5, in the third row.
    EXPECT_EQ(rows[2]["partition"], 5);
    EXPECT_TRUE(rows[0]["device"].get<std::string>().ends_with("/sda1"));
    EXPECT_TRUE(rows[6]["device"].get<std::string>().ends_with("/sdc"));

    // The vanished disk is named on standard error with the reason.
    EXPECT_NE(result.standardError.find("/sdd': No such file or directory; disk 3 is not listed"),
              std::string::npos)
        << result.standardError;
}

TEST_F(DisksCommandTest, TextListingHasAHeaderAndOneLinePerRow) {
    const ProgramResult result = Disks(false);
    ASSERT_EQ(result.exitStatus, 0) << result.standardError;
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (std::size_t end; (end = result.standardOutput.find('\n', start)) != std::string::npos;
         start = end + 1) {
        lines.push_back(result.standardOutput.substr(start, end - start));
    }
    // One header line plus the seven rows makes 8 lines.
    ASSERT_EQ(lines.size(), 8u) << result.standardOutput;
    EXPECT_TRUE(lines[0].starts_with("ROW")) << lines[0];
    EXPECT_TRUE(lines[1].starts_with("1    0    partition   FAT         KORVANE")) << lines[1];
    // 32768 sectors * 512 bytes = 16 MiB, shown as 16.00 MB.
    EXPECT_NE(lines[1].find("16.00 MB"), std::string::npos) << lines[1];
    EXPECT_TRUE(lines[7].starts_with("7    2    disk")) << lines[7];
    // The removable USB disk shows yes in its row.
    EXPECT_NE(lines[7].find(" yes "), std::string::npos) << lines[7];
}

// A volume label comes from the media; one that carries terminal commands
// or a line break shows escaped in the text listing and as it is in JSON.
TEST(DisksCommand, AHostileLabelIsEscapedInTheTextListing) {
    TemporaryFolder folder;
    const std::string image = folder.Join("mbr.img");
    std::vector<std::uint8_t> bytes = ReadWholeFile(FixturePath("mbr-disk.img"));
    const std::size_t boot = 2048 * 512;  // the FAT16 volume of the first partition
    const auto word = [&](std::size_t at) { return bytes[boot + at] | bytes[boot + at + 1] << 8; };
    // The root folder's byte offset is found from the boot sector: reserved sectors (word 14),
    // plus the FAT count (byte 16) times the sectors per FAT (word 22), all multiplied by the
    // bytes per sector (word 11).
    const std::size_t rootFolder =
        boot + static_cast<std::size_t>(word(14) + bytes[boot + 16] * word(22)) * word(11);
    const std::string label = "EV\x1b[2J\nIL  ";  // 11 bytes, as FAT keeps labels
    // Offset 43 of the FAT16 boot sector holds the volume label.
    std::copy(label.begin(), label.end(), bytes.begin() + boot + 43);
    // Walks 512 root entries of 32 bytes each and overwrites the name of any entry whose byte 11
    // is 0x08, so the label in the root folder matches the one in the boot sector.
    for (std::size_t entry = rootFolder; entry < rootFolder + 512 * 32; entry += 32) {
        if (bytes[entry + 11] == 0x08) std::copy(label.begin(), label.end(), bytes.begin() + entry);
    }
    WriteWholeFile(image, bytes);
    FakeDiskTree tree;
    tree.AddDisk("sda", image);
    tree.AddPartition("sda", "sda1", 1, 2048, 32768);

    const ProgramResult text = RunProgram({CliPath(), "disks"}, tree.Environment());
    ASSERT_EQ(text.exitStatus, 0) << text.standardError;
    EXPECT_EQ(text.standardOutput.find('\x1b'), std::string::npos) << text.standardOutput;
    // The text listing shows the escape byte and the line break as backslash sequences.
    EXPECT_NE(text.standardOutput.find("EV\\x1b[2J\\nIL"), std::string::npos) << text.standardOutput;

    const ProgramResult json = RunProgram({CliPath(), "disks", "--json"}, tree.Environment());
    ASSERT_EQ(json.exitStatus, 0) << json.standardError;
    // JSON keeps the control bytes as they are, but the two trailing padding spaces are dropped.
    EXPECT_EQ(JsonLines(json.standardOutput).at(0)["label"], "EV\x1b[2J\nIL");
}

TEST(DisksCommand, NoDiskTableExitsWith3) {
    // The disk table root points at a path that does not exist, so there is nothing to list.
    const ProgramResult result = RunProgram(
        {CliPath(), "disks"}, {{"KORVANE_SYSFS_ROOT", "/nonexistent"}, {"KORVANE_DEV_ROOT", "/dev"}});
    EXPECT_EQ(result.exitStatus, 3);
    EXPECT_NE(result.standardError.find("cannot list the disks"), std::string::npos);
}

TEST(DisksCommand, RunsOnThisMachine) {
    // Whatever the machine holds, the listing works and every disk it
    // leaves out is explained.
    const ProgramResult result = RunProgram({CliPath(), "disks", "--json"});
    ASSERT_EQ(result.exitStatus, 0) << result.standardError;
    for (const nlohmann::json& row : JsonLines(result.standardOutput)) {
        EXPECT_TRUE(row.contains("kind") && row.contains("sectorCount")) << row.dump();
    }
    std::size_t start = 0;
    // Every line on standard error must explain a disk that was left out of the listing.
    for (std::size_t end; (end = result.standardError.find('\n', start)) != std::string::npos;
         start = end + 1) {
        EXPECT_NE(result.standardError.substr(start, end - start).find("is not listed"),
                  std::string::npos);
    }
}

}  // namespace
}  // namespace korvane::test
