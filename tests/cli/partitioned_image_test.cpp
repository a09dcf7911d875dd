// korvane-cli on whole-disk images: the partition table is read, each
// partition with a file system is scanned, and every deleted file comes
// back under its partition's name, byte for byte. The disks are made here
// with sfdisk from the volume fixtures (mkfs.fat and mkntfs volumes with
// their keys), and third-party disk images are checked against their
// authors' answer keys.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>

#include "platform/little_endian.h"
#include "platform/split_text.h"
#include "results/scan_item.h"
#include "support/engine_test_support.h"
#include "support/fixtures.h"
#include "support/partition_table_writer.h"
#include "support/program_runner.h"
#include "support/shown_names.h"

namespace korvane::test {
namespace {

class PartitionedImage : public ::testing::Test {
protected:
    ProgramResult Cli(std::vector<std::string> arguments) {
        arguments.insert(arguments.begin(), CliPath());
        return RunProgram(arguments, {{"XDG_DATA_HOME", dataHome_.Path()}});
    }
    TemporaryFolder dataHome_;
    TemporaryFolder work_;
};

std::vector<nlohmann::json> JsonLines(const std::string& text) {
    std::vector<nlohmann::json> lines;
    std::istringstream stream(text);
    for (std::string line; std::getline(stream, line);)
        lines.push_back(nlohmann::json::parse(line));
    return lines;
}

// "p5\Documents\" + "notes.txt" -> "p5/Documents/notes.txt"; a name keeps
// its own backslashes.
std::string KeyPath(const nlohmann::json& item) {
    std::string path = item["path"].get<std::string>();
    for (char& character : path) {
        if (character == '\\') character = '/';
    }
    return path + item["name"].get<std::string>();
}

struct Expected {
    std::uint64_t size = 0;
    std::string md5;  // empty: the content is not known to be intact
};

// Checks what a scan with --recover-to listed and copied against the
// expected paths (a FAT short name shows its lost first letter as "!"),
// sizes and md5s: each expected file is found once and nothing else is.
void ExpectRecovered(const ProgramResult& result, const std::map<std::string, Expected>& expected) {
    ASSERT_EQ(result.exitStatus, 0) << result.standardError;
    std::vector<nlohmann::json> lines = JsonLines(result.standardOutput);
    ASSERT_FALSE(lines.empty());
    lines.pop_back();  // the summary
    std::set<std::string> found;
    for (const nlohmann::json& line : lines) {
        const std::string shown = KeyPath(line);
        const auto entry = std::find_if(expected.begin(), expected.end(), [&](const auto& key) {
            return !found.contains(key.first) && SameShownPath(shown, key.first);
        });
        ASSERT_NE(entry, expected.end()) << "not expected, or listed twice: " << shown;
        found.insert(entry->first);
        EXPECT_EQ(line["size"], entry->second.size) << shown;
        EXPECT_EQ(line["status"], 0) << shown;
        if (!entry->second.md5.empty()) {
            EXPECT_EQ(FileMd5(line["output"].get<std::string>()), entry->second.md5) << shown;
        }
    }
    for (const auto& [path, entry] : expected) {
        EXPECT_TRUE(found.contains(path)) << "missing: " << path;
    }
}

// A volume fixture placed on a disk, and the name its files' paths take.
struct PlacedVolume {
    std::string fixture;  // "fat16-deleted"
    std::uint64_t firstSector = 0;
    std::string prefix;  // "p5/", or empty for the only partition
};

struct BuiltDisk {
    std::string name;
    std::uint32_t sectorSize = 512;
    std::uint64_t sectors = 0;
    std::string table;              // sfdisk's script, for 512-byte sectors
    std::vector<GptPartition> gpt;  // otherwise a GPT written here
    std::vector<PlacedVolume> volumes;
    bool zeroPrimaryGpt = false;
};

std::string BuildDisk(const TemporaryFolder& folder, const BuiltDisk& disk) {
    const std::string path = folder.Join(disk.name + ".img");
    std::vector<std::uint8_t> bytes(disk.sectors * disk.sectorSize);
    if (!disk.table.empty()) {
        WriteWholeFile(path, bytes);
        const ProgramResult table = RunProgram(
            {"/bin/sh", "-c",
             "printf '%s' \"$0\" | /usr/sbin/sfdisk -q --no-reread --no-tell-kernel \"$1\"",
             disk.table, path});
        EXPECT_EQ(table.exitStatus, 0) << table.standardError;
        bytes = ReadWholeFile(path);
    } else {
        WriteGpt(bytes, disk.sectorSize, disk.gpt);
    }
    for (const PlacedVolume& volume : disk.volumes) {
        const std::vector<std::uint8_t> volumeBytes =
            ReadWholeFile(FixturePath(volume.fixture + ".img"));
        std::copy(
            volumeBytes.begin(), volumeBytes.end(),
            bytes.begin() + static_cast<std::ptrdiff_t>(volume.firstSector * disk.sectorSize));
    }
    if (disk.zeroPrimaryGpt) {
        std::fill_n(bytes.begin() + disk.sectorSize, disk.sectorSize, 0);
    }
    WriteWholeFile(path, bytes);
    return path;
}

class BuiltDiskScan : public PartitionedImage, public ::testing::WithParamInterface<BuiltDisk> {};

TEST_P(BuiltDiskScan, EveryPartitionsDeletedFilesComeBackUnderItsName) {
    const BuiltDisk& disk = GetParam();
    const std::string image = BuildDisk(work_, disk);
    std::map<std::string, Expected> expected;
    for (const PlacedVolume& volume : disk.volumes) {
        for (const KeyEntry& entry : ReadKey(volume.fixture)) {
            expected[volume.prefix + entry.path] = {entry.size, entry.intact ? entry.md5 : ""};
        }
    }
    TemporaryFolder output;
    const ProgramResult scan =
        Cli({"scan", image, "--json", "--quiet", "--recover-to", output.Path()});
    ExpectRecovered(scan, expected);
    EXPECT_EQ(scan.standardError.find("the backup GPT at the end of the disk was read") !=
                  std::string::npos,
              disk.zeroPrimaryGpt)
        << scan.standardError;
    const ProgramResult probe = Cli({"probe", image, "--json"});
    ASSERT_EQ(probe.exitStatus, 0) << probe.standardError;
    EXPECT_EQ(JsonLines(probe.standardOutput).back()["tableSectorSize"], disk.sectorSize);

    // The deep scan of the whole image hands each partition's file system
    // to its own quick engine: the same files under the same names, byte
    // for byte, beside what the sweep finds.
    TemporaryFolder deepOutput;
    const ProgramResult deep = Cli({"scan", image, "--deep", "--no-resume", "--json", "--quiet",
                                    "--recover-to", deepOutput.Path()});
    ASSERT_EQ(deep.exitStatus, 0) << deep.standardError;
    std::set<std::string> listed;
    for (const nlohmann::json& line : JsonLines(deep.standardOutput)) {
        if (line.contains("summary") || line["sourceKind"] == results::kSourceCarving ||
            line["sourceKind"] == results::kSourceFormattedNtfs ||
            line["sourceKind"] == results::kSourceFormattedFat) {
            continue;
        }
        const std::string shown = KeyPath(line);
        const auto entry = std::find_if(expected.begin(), expected.end(), [&](const auto& key) {
            return SameShownPath(shown, key.first);
        });
        ASSERT_NE(entry, expected.end()) << "not expected: " << shown;
        EXPECT_TRUE(listed.insert(entry->first).second) << "listed twice: " << shown;
        if (!entry->second.md5.empty()) {
            EXPECT_EQ(FileMd5(line["output"].get<std::string>()), entry->second.md5) << shown;
        }
    }
    EXPECT_EQ(listed.size(), expected.size()) << deep.standardOutput;

    // Each partition alone, by its number.
    const PlacedVolume& last = disk.volumes.back();
    const std::string number =
        last.prefix.empty() ? "1" : last.prefix.substr(1, last.prefix.size() - 2);
    const ProgramResult alone = Cli({"scan", image + "@" + number, "--json", "--quiet"});
    ASSERT_EQ(alone.exitStatus, 0) << alone.standardError;
    EXPECT_EQ(JsonLines(alone.standardOutput).size(), ReadKey(last.fixture).size());
}

INSTANTIATE_TEST_SUITE_P(
    Tables, BuiltDiskScan,
    ::testing::Values(
        BuiltDisk{.name = "OnePartition",
                  .sectors = 53248,
                  .table = "label: dos\nstart=2048, size=49152, type=7\n",
                  .volumes = {{"ntfs-deleted", 2048, ""}}},
        BuiltDisk{.name = "ThreeLogicalDrives",
                  .sectors = 176128,
                  .table = "label: dos\n"
                           "start=2048, size=169984, type=5\n"
                           "start=4096, size=32768, type=6\n"
                           "start=38912, size=49152, type=7\n"
                           "start=90112, size=81920, type=c\n",
                  .volumes = {{"fat16-deleted", 4096, "p5/"},
                              {"ntfs-deleted", 38912, "p6/"},
                              {"fat32-deleted", 90112, "p7/"}}},
        BuiltDisk{.name = "GptWithoutPrimaryHeader",
                  .sectors = 135168,
                  .table = "label: gpt\n"
                           "start=2048, size=81920, type=EBD0A0A2-B9E5-4433-87C0-68B6B72699C7\n"
                           "start=83968, size=49152, type=EBD0A0A2-B9E5-4433-87C0-68B6B72699C7\n",
                  .volumes = {{"fat32-deleted", 2048, "p1/"}, {"ntfs-deleted", 83968, "p2/"}},
                  .zeroPrimaryGpt = true},
        BuiltDisk{.name = "GptOf4096ByteSectors",
                  .sectorSize = 4096,
                  .sectors = 12032,
                  .gpt = {{256, 256 + 5120 - 1}, {5376, 5376 + 6144 - 1}},
                  .volumes = {{"fat16-deleted-4k", 256, "p1/"}, {"ntfs-deleted-4k", 5376, "p2/"}}}),
    [](const auto& info) { return info.param.name; });

// Overwrites the boot sector and the MFT's record 0 of the NTFS volume at
// a sector of a disk image of 512-byte sectors: no file system is
// recognised there any more, and its old records tell no volume start.
void WipeNtfsStart(const std::string& image, std::uint64_t firstSector) {
    std::vector<std::uint8_t> bytes = ReadWholeFile(image);
    const std::size_t volume = firstSector * 512;
    const std::uint64_t mftCluster = platform::LoadLe64(bytes.data() + volume + 0x30);
    const std::size_t recordZero = volume + mftCluster * bytes[volume + 0x0d] * 512;
    std::fill_n(bytes.begin() + static_cast<std::ptrdiff_t>(volume), 512, 0);
    std::fill_n(bytes.begin() + static_cast<std::ptrdiff_t>(recordZero), 1024, 0);
    WriteWholeFile(image, bytes);
}

// A disk with an old NTFS volume without its boot sector and its MFT's
// record 0 beside a FAT32 partition with a deleted file in its root folder.
// In a partition of its own the old volume begins where the partition does
// and its files come back whole; in a stretch no partition covers it cannot
// be placed, and no file whose data lies in clusters is listed as good.
TEST_F(PartitionedImage, AWholeDiskSweepPlacesAnOldNtfsAtItsPartitionAndFindsRootFiles) {
    constexpr std::uint64_t kNtfsStart = 83968;
    const struct {
        const char* name;
        const char* table;
        bool placed;
    } cases[] = {
        {"old-ntfs-partition",
         "label: dos\nstart=2048, size=81920, type=c\nstart=83968, size=32768, type=7\n", true},
        {"old-ntfs-unallocated", "label: dos\nstart=2048, size=81920, type=c\n", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const BuiltDisk disk{.name = c.name,
                             .sectors = 118784,
                             .table = c.table,
                             .volumes = {{"fat32-deleted", 2048, "p1/"},
                                         {"ntfs-reformatted", kNtfsStart, ""}}};
        const std::string image = BuildDisk(work_, disk);
        WipeNtfsStart(image, kNtfsStart);

        TemporaryFolder output;
        const ProgramResult deep = Cli({"scan", image, "--deep", "--no-resume", "--json",
                                        "--quiet", "--recover-to", output.Path()});
        ASSERT_EQ(deep.exitStatus, 0) << deep.standardError;
        std::map<std::string, KeyEntry> oldFiles;
        for (const KeyEntry& entry : ReadKey("ntfs-reformatted")) oldFiles[entry.path] = entry;
        std::size_t exact = 0;
        bool rootFileExact = false;
        for (const nlohmann::json& line : JsonLines(deep.standardOutput)) {
            if (line.contains("summary")) continue;
            // A disk of one partition names none.
            const std::string shown = KeyPath(line);
            if (line["sourceKind"] == results::kSourceQuickFat &&
                shown == (c.placed ? "p1/" : "") + std::string("readme-deleted.txt")) {
                rootFileExact = FileMd5(line["output"].get<std::string>()) ==
                                "2144a444857596fa5bfe5e4637a145e0";
            }
            const auto old = oldFiles.find(shown);
            if (line["sourceKind"] != results::kSourceFormattedNtfs || old == oldFiles.end()) {
                continue;
            }
            // Listed as good, its data must be its own.
            const std::string md5 = FileMd5(line["output"].get<std::string>());
            if (line["state"] == 1 && old->second.intact) {
                EXPECT_EQ(md5, old->second.md5) << shown;
            }
            exact += md5 == old->second.md5 ? 1 : 0;
        }
        EXPECT_TRUE(rootFileExact) << deep.standardOutput;
        std::size_t intact = 0;
        for (const auto& [path, entry] : oldFiles) intact += entry.intact ? 1 : 0;
        if (c.placed) {
            EXPECT_EQ(exact, intact) << deep.standardOutput;
        }
    }
}

// Two old NTFS volumes of the same folders (the same record numbers) in
// one sweep: each file is listed in its own volume's folder, none of which
// holds a name twice.
TEST_F(PartitionedImage, TwoOldNtfsVolumesKeepTheirFolderTreesApart) {
    const BuiltDisk disk{
        .name = "two-old-ntfs",
        .sectors = 69632,
        .table =
            "label: dos\n"
            "start=2048, size=32768, type=7\n"
            "start=34816, size=32768, type=7\n",
        .volumes = {{"ntfs-reformatted", 2048, "p1/"}, {"ntfs-reformatted-1k", 34816, "p2/"}}};
    const std::string image = BuildDisk(work_, disk);
    WipeNtfsStart(image, 2048);
    WipeNtfsStart(image, 34816);
    const ProgramResult tree =
        Cli({"scan", image, "--deep", "--no-resume", "--json", "--quiet", "--tree"});
    ASSERT_EQ(tree.exitStatus, 0) << tree.standardError;
    // The tree comes depth first: the folders open at each level name the
    // folder a line lies in.
    std::vector<std::string> open;
    std::set<std::string> seen;
    std::size_t plans = 0;
    for (const nlohmann::json& line : JsonLines(tree.standardOutput)) {
        if (line["sourceKind"] != results::kSourceFormattedNtfs) continue;
        const std::size_t level = line["level"];
        open.resize(std::min(open.size(), level));
        std::string inside;
        for (const std::string& folder : open) inside += folder + "/";
        const std::string name = line["name"];
        if (line["isDirectory"].get<bool>()) {
            open.resize(level);
            open.push_back(name + "#" + std::to_string(seen.size()));
            seen.insert(inside + name + "#" + std::to_string(seen.size()));
            continue;
        }
        // The root is the area's, which both volumes' root files share.
        if (level != 0) {
            EXPECT_TRUE(seen.insert(inside + name).second) << "twice in one folder: " << name;
        }
        plans += name == "plan.txt" ? 1 : 0;
    }
    EXPECT_EQ(plans, 2u) << tree.standardOutput;
}

TEST_F(PartitionedImage, ProbeListsPartitionsFreeStretchesAndTheirFileSystems) {
    const BuiltDisk disk{.name = "probe",
                         .sectors = 176128,
                         .table =
                             "label: dos\n"
                             "start=2048, size=32768, type=6\n"
                             "start=38912, size=137216, type=5\n"
                             "start=40960, size=49152, type=7\n",
                         .volumes = {{"fat16-deleted", 2048, ""}, {"ntfs-deleted", 40960, ""}}};
    const std::string image = BuildDisk(work_, disk);
    const ProgramResult probe = Cli({"probe", image, "--json"});
    ASSERT_EQ(probe.exitStatus, 0) << probe.standardError;
    const std::vector<nlohmann::json> lines = JsonLines(probe.standardOutput);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[1]["partitionTable"], "MBR");
    std::vector<std::string> rows;
    for (const nlohmann::json& area : lines[1]["partitions"]) {
        rows.push_back(area["name"].get<std::string>() + " " +
                       std::to_string(area["firstSector"].get<std::uint64_t>()) + " " +
                       std::to_string(area["sectorCount"].get<std::uint64_t>()) + " " +
                       area["filesystem"].get<std::string>() + " " +
                       area["source"].get<std::string>().substr(image.size()));
    }
    // The gap between the partitions (up to the logical drive, past the
    // extended boot record), and the end of the extended partition that no
    // logical drive uses, are free stretches.
    EXPECT_EQ(rows, (std::vector<std::string>{
                        "p1 2048 32768 FAT16 @1", "free1 34816 6144 none @free:1",
                        "p5 40960 49152 NTFS @5", "free2 90112 86016 none @free:2"}));

    const ProgramResult missing = Cli({"scan", image + "@3"});
    EXPECT_EQ(missing.exitStatus, 2);
    EXPECT_NE(
        missing.standardError.find("names no partition of the image: its partitions are 1, 5"),
        std::string::npos)
        << missing.standardError;
}

TEST_F(PartitionedImage, KeepFoldersRecoversIntoTheFoundFolderTreeOfEachPartition) {
    const BuiltDisk disk{
        .name = "folders",
        .sectors = 86016,
        .table =
            "label: dos\n"
            "start=2048, size=32768, type=6\n"
            "start=34816, size=49152, type=7\n",
        .volumes = {{"fat16-deleted", 2048, "p1/"}, {"ntfs-deleted", 34816, "p2/"}}};
    const std::string image = BuildDisk(work_, disk);
    std::map<std::string, Expected> expected;
    for (const PlacedVolume& volume : disk.volumes) {
        for (const KeyEntry& entry : ReadKey(volume.fixture)) {
            expected[volume.prefix + entry.path] = {entry.size, entry.intact ? entry.md5 : ""};
        }
    }
    TemporaryFolder output;
    const ProgramResult scan =
        Cli({"scan", image, "--json", "--quiet", "--recover-to", output.Path(), "--keep-folders"});
    ExpectRecovered(scan, expected);
    std::vector<nlohmann::json> lines = JsonLines(scan.standardOutput);
    lines.pop_back();
    for (const nlohmann::json& line : lines) {
        std::string folder = line["path"].get<std::string>();
        std::replace(folder.begin(), folder.end(), '\\', '/');
        const std::string written = line["output"].get<std::string>();
        EXPECT_EQ(written.substr(0, written.rfind('/') + 1), output.Path() + "/" + folder)
            << written;
    }
}

TEST_F(PartitionedImage, APartitionsDeepScanIsKeptUnderItsOwnNameAndResumed) {
    const std::string image = FixturePath("deep-disk.img");
    const ProgramResult first = Cli({"scan", image + "@2", "--deep", "--no-resume", "--quiet"});
    ASSERT_EQ(first.exitStatus, 0) << first.standardError;
    const ProgramResult sessions = Cli({"sessions", "--json"});
    ASSERT_EQ(sessions.exitStatus, 0) << sessions.standardError;
    const std::vector<nlohmann::json> entries = JsonLines(sessions.standardOutput);
    ASSERT_EQ(entries.size(), 1u) << sessions.standardOutput;
    EXPECT_EQ(entries[0]["source"], image + "@2");

    // The same partition again shows the finished scan instead of sweeping.
    const ProgramResult again = Cli({"scan", image + "@2", "--deep", "--quiet"});
    ASSERT_EQ(again.exitStatus, 0) << again.standardError;
    EXPECT_NE(again.standardError.find("showing the finished deep scan of '" + image + "@2'"),
              std::string::npos)
        << again.standardError;
    EXPECT_EQ(again.standardOutput, first.standardOutput);
}

// A third-party disk image, and its answer key (paths of several
// partitions start with "pN/").
struct ThirdPartyDisk {
    const char* name;     // the key's name in answers/
    const char* archive;  // under the test data folder, or an absolute path
};

class ThirdPartyDiskScan : public PartitionedImage,
                           public ::testing::WithParamInterface<ThirdPartyDisk> {};

TEST_P(ThirdPartyDiskScan, DeletedFilesOfTheKeyComeBackFromTheWholeImage) {
    const ThirdPartyDisk& disk = GetParam();
    const std::string archive = std::string(disk.archive).starts_with("/")
                                    ? disk.archive
                                    : TestDataFolder() + "/" + disk.archive;
    if (!std::filesystem::exists(archive)) GTEST_SKIP() << archive << " is not installed";
    const std::string image = work_.Join("disk.img");
    const ProgramResult unpacked =
        RunProgram({"/bin/sh", "-c",
                    std::string(archive.ends_with(".xz") ? "xz" : "gzip") + " -dc \"$0\" > \"$1\"",
                    archive, image});
    ASSERT_EQ(unpacked.exitStatus, 0) << unpacked.standardError;

    std::map<std::string, Expected> deleted;
    std::set<std::string> partitions;  // "p4" of the key's paths
    std::ifstream key(TestDataFolder() + "/answers/" + disk.name + ".tsv");
    std::string line;
    std::getline(key, line);
    while (std::getline(key, line)) {
        const auto fields = platform::SplitText(line, '\t');
        ASSERT_EQ(fields.size(), 4u) << line;
        const std::string path(fields[0]);
        if (path.starts_with("p") && path.find('/') != std::string::npos &&
            std::all_of(path.begin() + 1, path.begin() + static_cast<long>(path.find('/')),
                        [](char c) { return std::isdigit(static_cast<unsigned char>(c)); })) {
            partitions.insert(path.substr(0, path.find('/')));
        }
        if (fields[3] == "deleted")
            deleted[path] = {std::stoull(std::string(fields[1])), std::string(fields[2])};
    }

    // The partitions the key names hold a file system a quick scan reads.
    const ProgramResult probe = Cli({"probe", image, "--json"});
    ASSERT_EQ(probe.exitStatus, 0) << probe.standardError;
    const std::vector<nlohmann::json> probed = JsonLines(probe.standardOutput);
    ASSERT_EQ(probed.size(), 2u) << probe.standardOutput;
    std::set<std::string> recognised;
    for (const nlohmann::json& area : probed[1]["partitions"]) {
        const std::string fileSystem = area["filesystem"];
        if (fileSystem == "NTFS" || fileSystem.starts_with("FAT")) recognised.insert(area["name"]);
    }
    for (const std::string& partition : partitions) {
        EXPECT_TRUE(recognised.contains(partition)) << partition;
    }
    // A key without partition names is of a disk with one partition.
    if (partitions.empty()) {
        EXPECT_EQ(recognised, std::set<std::string>{"p1"});
    }

    TemporaryFolder output;
    ExpectRecovered(Cli({"scan", image, "--json", "--quiet", "--recover-to", output.Path()}),
                    deleted);
}

INSTANTIATE_TEST_SUITE_P(
    AnswerKeys, ThirdPartyDiskScan,
    ::testing::Values(ThirdPartyDisk{"dftt10-ntfs-autodetect",
                                     "dftt10-ntfs-autodetect/10-ntfs-disk.dd.gz"},
                      ThirdPartyDisk{"fsamples-multiple", "fsamples-multiple/fs.multiple.gz"},
                      ThirdPartyDisk{"win10-ntfs-ptrn", "win10-ntfs-ptrn/ntfs-ptrn.raw.gz"},
                      ThirdPartyDisk{"fsamples-ntfs", "/usr/share/forensics-samples/fs.ntfs.xz"},
                      // The second cluster of the deleted folder pic2 is no longer chained
                      // to its first; two of its files are named there.
                      ThirdPartyDisk{"fsamples-vfat", "/usr/share/forensics-samples/fs.vfat.xz"}),
    [](const auto& info) {
        std::string name = info.param.name;
        std::erase(name, '-');
        return name;
    });

}  // namespace
}  // namespace korvane::test
