// korvane-cli scan end to end on the NTFS fixtures: what it lists, what it
// recovers and where, its exit statuses, and a stop by Ctrl-C.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <nlohmann/json.hpp>
#include <sstream>

#include "layout/ntfs_record_builder.h"
#include "ntfs/synthetic_volume.h"
#include "platform/little_endian.h"
#include "platform/split_text.h"
#include "support/engine_test_support.h"
#include "support/fake_disk_tree.h"
#include "support/fixtures.h"
#include "support/program_runner.h"
#include "support/shown_names.h"

namespace korvane::test {
namespace {

// Each run gets a scan log of its own, as separate users would.
class ScanCommand : public ::testing::Test {
protected:
    // Prepends the program path and the scan subcommand. It points XDG_DATA_HOME at this test's
    // own folder, so each test's scan log starts empty.
    ProgramResult Scan(std::vector<std::string> arguments) {
        arguments.insert(arguments.begin(), {CliPath(), "scan"});
        return RunProgram(arguments, {{"XDG_DATA_HOME", dataHome_.Path()}});
    }
    // Lives as long as the fixture, so every Scan call within one test shares this one data
    // folder.
    TemporaryFolder dataHome_;
};

// Parses the output as JSON Lines. Each line must be one complete JSON value, so a stray text line
// or a blank line makes nlohmann::json::parse throw and fails the test.
std::vector<nlohmann::json> JsonLines(const std::string& text) {
    std::vector<nlohmann::json> lines;
    std::istringstream stream(text);
    for (std::string line; std::getline(stream, line);)
        lines.push_back(nlohmann::json::parse(line));
    return lines;
}

// One row of a fixture's answer key: the file's size in bytes, its expected MD5 as hex text, and
// whether its content is expected to survive intact.
struct KeyLine {
    std::uint64_t size;
    std::string md5;
    bool intact;
};

// Reads tests/fixtures/images/<image>.key.tsv under the source tree. The first line is a header
// and is dropped; each later line is path, size, md5 and state, separated by tabs. Only a state of
// exactly "intact" sets intact. A repeated path keeps its last row, and a missing file yields an
// empty map.
std::map<std::string, KeyLine> Key(const std::string& image) {
    std::ifstream stream(std::string(KORVANE_SOURCE_DIR) + "/tests/fixtures/images/" + image +
                         ".key.tsv");
    std::map<std::string, KeyLine> key;
    std::string line;
    std::getline(stream, line);
    while (std::getline(stream, line)) {
        const auto fields = platform::SplitText(line, '\t');
        key[std::string(fields[0])] = {std::stoull(std::string(fields[1])), std::string(fields[2]),
                                       fields[3] == "intact"};
    }
    return key;
}

// "Documents\" + "notes.txt" -> "Documents/notes.txt"
std::string KeyPath(const nlohmann::json& item) {
    // The scan reports folders with backslash separators and a trailing backslash. So only the
    // separators are swapped, and no slash is added between path and name.
    std::string path = item["path"].get<std::string>();
    for (char& character : path) {
        if (character == '\\') character = '/';
    }
    return path + item["name"].get<std::string>();
}

TEST_F(ScanCommand, ListsEveryDeletedFileWithItsFolderAndLeavesTheImageAlone) {
    const std::string image = FixturePath("ntfs-deleted.img");
    // The image is read whole before the scan and compared after it, so any write by the scanner
    // to its source fails the test.
    const std::vector<std::uint8_t> before = ReadWholeFile(image);
    // In list mode the JSON output has one object per file and no summary line, so the item count
    // must equal the key's size exactly.
    const ProgramResult result = Scan({image, "--json", "--quiet"});
    ASSERT_EQ(result.exitStatus, 0) << result.standardError;
    EXPECT_TRUE(result.standardError.empty()) << result.standardError;
    const auto key = Key("ntfs-deleted");
    const std::vector<nlohmann::json> items = JsonLines(result.standardOutput);
    ASSERT_EQ(items.size(), key.size());
    for (const nlohmann::json& item : items) {
        const auto entry = key.find(KeyPath(item));
        ASSERT_NE(entry, key.end()) << item.dump();
        EXPECT_EQ(item["size"], entry->second.size);
        // A file is expected in state 1 only when the key marks it intact and it has bytes. An
        // intact zero-length file is therefore expected in state 0.
        EXPECT_EQ(item["state"], entry->second.intact && entry->second.size != 0 ? 1 : 0)
            << item.dump();
        EXPECT_EQ(item["isDirectory"], false);
        // NTFS sources report sourceKind 0; the FAT test below expects 1.
        EXPECT_EQ(item["sourceKind"], 0);
        // Modification times are printed in UTC, ending in "Z".
        EXPECT_TRUE(item["modified"].get<std::string>().ends_with("Z"));
    }
    EXPECT_EQ(ReadWholeFile(image), before);

    // The text form: one tab-separated line per file.
    const ProgramResult text = Scan({image, "--quiet", "--types", "wav,other"});
    ASSERT_EQ(text.exitStatus, 0);
    // Columns are separated by tabs; the wav's line is pinned by its first three columns.
    EXPECT_NE(text.standardOutput.find("file\t0\t9644\t"), std::string::npos);  // the wav
    EXPECT_NE(text.standardOutput.find("\tDocuments\\\tLICENSE\n"), std::string::npos);
    EXPECT_EQ(text.standardOutput.find("notes.txt"), std::string::npos);
}

TEST_F(ScanCommand, RecoversTheDeletedPhotoAndVideoOfAnExfatCard) {
    const std::string image = FixturePath("exfat-deleted.img");
    TemporaryFolder output;
    // With --recover-to, the JSON output ends with a summary object after the per-file lines,
    // which is why lines.back() is read below.
    const ProgramResult result = Scan({image, "--json", "--quiet", "--recover-to", output.Path()});
    ASSERT_EQ(result.exitStatus, 0) << result.standardError;
    const auto key = Key("exfat-deleted");
    const std::vector<nlohmann::json> lines = JsonLines(result.standardOutput);
    ASSERT_FALSE(lines.empty());
    // The photo checks out whole; nothing in a video's format is checked.
    EXPECT_EQ(lines.back()["summary"],
              (nlohmann::json{{"found", key.size()},
                              {"recovered", key.size()},
                              {"intact", 1},
                              {"unknown", key.size() - 1},
                              {"damaged", 0},
                              {"failed", 0}}));
    // Recovered files land in a folder named by category and keep their own name. The key is
    // looked up by each file's original path on the card.
    for (const auto& [recovered, keyPath] :
         {std::pair{"photo/IMG_0001.JPG", "DCIM/100CAMERA/IMG_0001.JPG"},
          std::pair{"video/MOV_0003.MP4", "DCIM/100CAMERA/MOV_0003.MP4"}}) {
        EXPECT_EQ(FileMd5(output.Join(recovered)), key.at(keyPath).md5) << recovered;
    }
}

TEST_F(ScanCommand, RecoversIntoCategoryFoldersByteForByteWithUniqueNames) {
    const std::string image = FixturePath("ntfs-deleted-4k.img");
    TemporaryFolder output;
    const ProgramResult first = Scan({image, "--json", "--quiet", "--recover-to", output.Path()});
    ASSERT_EQ(first.exitStatus, 0) << first.standardError;
    const auto key = Key("ntfs-deleted-4k");
    std::vector<nlohmann::json> lines = JsonLines(first.standardOutput);
    // One line per key entry plus the trailing summary: a key of N files yields N + 1 lines.
    ASSERT_EQ(lines.size(), key.size() + 1);
    // Its two photos check out whole; its texts and sounds carry nothing
    // to check.
    EXPECT_EQ(lines.back()["summary"],
              (nlohmann::json{{"found", key.size()},
                              {"recovered", key.size()},
                              {"intact", 2},
                              {"unknown", key.size() - 2},
                              {"damaged", 0},
                              {"failed", 0}}));
    // Drops the summary, so the loop sees only file lines.
    lines.pop_back();
    for (const nlohmann::json& line : lines) {
        // key.at throws for a path the key lacks, which fails the test instead of skipping the
        // line.
        const KeyLine& entry = key.at(KeyPath(line));
        const std::string target = line["output"];
        EXPECT_EQ(line["status"], 0);
        // Every output path must lie under the destination. The trailing "/" stops a sibling
        // folder whose name merely begins with the same text from matching.
        ASSERT_TRUE(target.starts_with(output.Path() + "/")) << target;
        EXPECT_EQ(std::filesystem::file_size(target), entry.size) << target;
        // Only intact files have a known MD5 to compare; the others are checked by size alone.
        if (entry.intact) {
            // Hashes with the system md5sum, whose output starts with the 32 hex digits of the
            // digest.
            const ProgramResult md5 = RunProgram({"/usr/bin/md5sum", target});
            EXPECT_EQ(md5.standardOutput.substr(0, 32), entry.md5) << target;
        }
    }
    // The hostile name stays inside the category folder.
    EXPECT_TRUE(std::filesystem::exists(output.Join("document/.._.._escape.txt")));
    EXPECT_TRUE(std::filesystem::exists(output.Join("photo/holiday.jpg")));
    // LICENSE, of no known type, goes to the others folder.
    EXPECT_TRUE(std::filesystem::exists(output.Join("others/LICENSE")));

    // A second recovery into the same folder numbers the names.
    const ProgramResult second =
        Scan({image, "--quiet", "--types", "jpg", "--recover-to", output.Path()});
    ASSERT_EQ(second.exitStatus, 0) << second.standardError;
    // The name already taken gains "(1)" before its extension instead of being overwritten.
    EXPECT_TRUE(std::filesystem::exists(output.Join("photo/holiday(1).jpg")));
    // The text form ends each recovered file's line with its verdict. It closes with a summary
    // sentence whose counts match the one jpg recovered.
    EXPECT_NE(second.standardOutput.find("\tintact\n"), std::string::npos);
    EXPECT_NE(second.standardOutput.find(
                  "found 1 files, recovered 1 (1 intact, 0 unknown), damaged 0, failed 0"),
              std::string::npos);
}

TEST_F(ScanCommand, RecoveryFollowsNoLinkPlantedInTheDestinationAndKeepsItsFilesPrivate) {
    TemporaryFolder output;
    TemporaryFolder elsewhere;
    // A link named photo inside the destination points at another folder; a recovery that followed
    // it would write the photos there.
    std::filesystem::create_directory_symlink(elsewhere.Path(), output.Join("photo"));
    const ProgramResult result = Scan(
        {FixturePath("fat32-deleted.img"), "--json", "--quiet", "--recover-to", output.Path()});
    // The run completes with status 1 because some files failed, here each photo.
    EXPECT_EQ(result.exitStatus, 1) << result.standardError;
    // Nothing at all may have been written through the link.
    EXPECT_TRUE(std::filesystem::is_empty(elsewhere.Path()));
    std::vector<nlohmann::json> lines = JsonLines(result.standardOutput);
    ASSERT_FALSE(lines.empty());
    lines.pop_back();  // the summary
    int photos = 0;
    for (const nlohmann::json& line : lines) {
        // A line counts as a photo when its output path lies under photo/. Those lines must carry
        // status 1921 and every other file status 0.
        const bool photo = line["output"].get<std::string>().starts_with(output.Join("photo/"));
        photos += photo ? 1 : 0;
        EXPECT_EQ(line["status"], photo ? 1921 : 0) << line.dump();
    }
    // Requires at least one photo, so the loop above cannot pass with nothing to check.
    EXPECT_GT(photos, 0);
    const ProgramResult text = Scan({FixturePath("fat32-deleted.img"), "--quiet", "--types", "jpg",
                                     "--recover-to", output.Path()});
    // The text form spells out the failure in words instead of a number.
    EXPECT_NE(text.standardOutput.find("FAILED: A symbolic link is in the way"), std::string::npos)
        << text.standardOutput;

    // Someone's lost data: readable by the one who recovered it alone.
    int checked = 0;
    // Walks everything recovery created under the destination, both category folders and files.
    for (const auto& entry : std::filesystem::recursive_directory_iterator(output.Path())) {
        // The planted link is skipped, since its permissions are those of the other folder.
        if (entry.is_symlink()) continue;
        const auto permissions = entry.status().permissions();
        // Folders must be exactly owner read/write/execute (0700) and files exactly owner
        // read/write (0600), with no group or other bits.
        EXPECT_EQ(permissions, entry.is_directory() ? std::filesystem::perms::owner_all
                                                    : (std::filesystem::perms::owner_read |
                                                       std::filesystem::perms::owner_write))
            << entry.path();
        ++checked;
    }
    // More than three entries must have been checked, so a nearly empty destination cannot pass.
    EXPECT_GT(checked, 3);
}

// The key line of a file the FAT scan lists under its shown path.
std::map<std::string, KeyLine>::const_iterator FindShown(const std::map<std::string, KeyLine>& key,
                                                         const nlohmann::json& item) {
    // The key is indexed by original path, but a FAT scan may show a path differently. So each key
    // entry is compared with SameShownPath and the first match is returned, a linear search over
    // the whole key.
    return std::find_if(key.begin(), key.end(), [&](const auto& keyLine) {
        return SameShownPath(KeyPath(item), keyLine.first);
    });
}

TEST_F(ScanCommand, FatVolumesAreScannedAndRecoveredLikeNtfs) {
    const std::string image = FixturePath("fat32-deleted.img");
    // Snapshot for the check at the end that the FAT image, too, is left unchanged.
    const std::vector<std::uint8_t> before = ReadWholeFile(image);
    TemporaryFolder output;
    const ProgramResult result = Scan({image, "--json", "--quiet", "--recover-to", output.Path()});
    ASSERT_EQ(result.exitStatus, 0) << result.standardError;
    const auto key = Key("fat32-deleted");
    std::vector<nlohmann::json> lines = JsonLines(result.standardOutput);
    ASSERT_EQ(lines.size(), key.size() + 1);
    // Its two JPEGs and its PNG check out whole.
    EXPECT_EQ(lines.back()["summary"],
              (nlohmann::json{{"found", key.size()},
                              {"recovered", key.size()},
                              {"intact", 3},
                              {"unknown", key.size() - 3},
                              {"damaged", 0},
                              {"failed", 0}}));
    lines.pop_back();
    for (const nlohmann::json& line : lines) {
        const auto entry = FindShown(key, line);
        ASSERT_NE(entry, key.end()) << line.dump();
        const std::string name = line["name"];
        // The verdict is predicted from the extension: jpg and png files are expected intact,
        // everything else unknown.
        const bool checkable = name.ends_with(".jpg") || name.ends_with(".png");
        EXPECT_EQ(line["verdict"], checkable ? "intact" : "unknown") << line.dump();
        // 1 marks a FAT source, against 0 for NTFS above.
        EXPECT_EQ(line["sourceKind"], 1);
        EXPECT_EQ(line["status"], 0);
        EXPECT_EQ(line["size"], entry->second.size);
        if (entry->second.intact) {
            const ProgramResult md5 =
                RunProgram({"/usr/bin/md5sum", line["output"].get<std::string>()});
            EXPECT_EQ(md5.standardOutput.substr(0, 32), entry->second.md5) << line.dump();
        }
    }
    // Short names of deleted FAT entries come back with '!' as their first character, while the
    // long name checked below keeps all of it.
    EXPECT_TRUE(std::filesystem::exists(output.Join("photo/!oliday.jpg")));
    EXPECT_TRUE(std::filesystem::exists(output.Join("photo/!mg_9999.jpg")));
    EXPECT_TRUE(std::filesystem::exists(output.Join("document/Long File Name Report.txt")));
    EXPECT_EQ(ReadWholeFile(image), before);

    // The FAT12 image is checked for folder levels too. A top-level folder is level 0 and each
    // folder further down adds one, so q1-summary.txt inside Documents/Reports is level 2.
    const ProgramResult tree =
        Scan({FixturePath("fat12-deleted.img"), "--tree", "--json", "--quiet"});
    ASSERT_EQ(tree.exitStatus, 0) << tree.standardError;
    std::map<std::string, int> levels;
    for (const nlohmann::json& item : JsonLines(tree.standardOutput))
        levels[KeyPath(item)] = item["level"];
    EXPECT_EQ(levels.at("Documents"), 0);
    EXPECT_EQ(levels.at("Documents/Reports/q1-summary.txt"), 2);
    EXPECT_EQ(levels.at("dcim/100canon/!mg_9999.jpg"), 2);
}

// Intact deleted pictures are listed as intact whatever info header their
// writer chose; one whose content check failed would be hidden as a photo.
TEST_F(ScanCommand, DeletedBitmapsOfEveryInfoHeaderAreListedIntactAndRecoveredByteForByte) {
    const std::string image = FixturePath("fat12-deleted-bitmaps.img");
    const auto key = Key("fat12-deleted-bitmaps");
    const ProgramResult listing = Scan({image, "--json", "--quiet"});
    ASSERT_EQ(listing.exitStatus, 0) << listing.standardError;
    const std::vector<nlohmann::json> items = JsonLines(listing.standardOutput);
    ASSERT_EQ(items.size(), key.size()) << listing.standardOutput;
    for (const nlohmann::json& item : items) {
        const auto entry = FindShown(key, item);
        ASSERT_NE(entry, key.end()) << item.dump();
        // Every bitmap must be listed in state 1, the state the NTFS test expects for intact files
        // with bytes.
        EXPECT_EQ(item["state"], 1) << item.dump();
    }

    TemporaryFolder output;
    const ProgramResult recovery =
        Scan({image, "--json", "--quiet", "--types", "bmp", "--recover-to", output.Path()});
    ASSERT_EQ(recovery.exitStatus, 0) << recovery.standardError;
    std::vector<nlohmann::json> lines = JsonLines(recovery.standardOutput);
    ASSERT_EQ(lines.size(), key.size() + 1);
    // Bitmaps carry no checksum: recovered, but unknown.
    EXPECT_EQ(lines.back()["summary"], (nlohmann::json{{"found", key.size()},
                                                       {"recovered", key.size()},
                                                       {"intact", 0},
                                                       {"unknown", key.size()},
                                                       {"damaged", 0},
                                                       {"failed", 0}}));
    lines.pop_back();
    for (const nlohmann::json& line : lines) {
        const auto entry = FindShown(key, line);
        ASSERT_NE(entry, key.end()) << line.dump();
        EXPECT_EQ(line["status"], 0) << line.dump();
        const ProgramResult md5 =
            RunProgram({"/usr/bin/md5sum", line["output"].get<std::string>()});
        // Each recovered bitmap is still matched byte for byte against the key, although the
        // summary counts it as unknown.
        EXPECT_EQ(md5.standardOutput.substr(0, 32), entry->second.md5) << line.dump();
    }
}

TEST_F(ScanCommand, AVolumeInsideADiskIsScannedAndRecoveredAtItsOffset) {
    // The volume starts at sector 2048 of a disk of the fake disk table.
    TemporaryFolder folder;
    // 2048 sectors of 512 bytes, 1 MiB of zeros, precede the volume, so the volume starts at byte
    // 1048576 of disk.img.
    std::vector<std::uint8_t> disk(2048 * 512, 0);
    const std::vector<std::uint8_t> volume = ReadWholeFile(FixturePath("ntfs-deleted.img"));
    disk.insert(disk.end(), volume.begin(), volume.end());
    WriteWholeFile(folder.Join("disk.img"), disk);
    // FakeDiskTree presents disk.img as disk sda. Its Environment supplies the variables the
    // program reads to find disks, and the scan log folder is added to them.
    FakeDiskTree tree;
    tree.AddDisk("sda", folder.Join("disk.img"));
    std::map<std::string, std::string> environment = tree.Environment();
    environment["XDG_DATA_HOME"] = dataHome_.Path();
    TemporaryFolder output;
    const ProgramResult result =
        RunProgram({CliPath(), "scan", "disk:0:2048:" + std::to_string(volume.size() / 512),
                    "--json", "--quiet", "--types", "jpg,txt", "--recover-to", output.Path()},
                   environment);
    ASSERT_EQ(result.exitStatus, 0) << result.standardError;
    const auto key = Key("ntfs-deleted");
    std::vector<nlohmann::json> lines = JsonLines(result.standardOutput);
    // More than five lines: at least five jpg or txt files plus the summary.
    ASSERT_GT(lines.size(), 5u);
    lines.pop_back();  // the summary
    for (const nlohmann::json& line : lines) {
        const KeyLine& entry = key.at(KeyPath(line));
        // Entry sectors are counted from the start of the disk, so each one is at or past the
        // volume's first sector, 2048.
        EXPECT_GE(line["entrySector"].get<std::uint64_t>(), 2048u);
        const ProgramResult md5 =
            RunProgram({"/usr/bin/md5sum", line["output"].get<std::string>()});
        EXPECT_EQ(md5.standardOutput.substr(0, 32), entry.md5) << line.dump();
    }
}

TEST_F(ScanCommand, RefusesToRecoverOntoTheDiskBeingScannedUnlessForced) {
    // The output folder's file system is made to sit on sdb, the scanned
    // disk, as a mounted volume of it would.
    FakeDiskTree tree;
    // Disks are numbered in the order they are added: sda is disk:0 and sdb is disk:1.
    tree.AddDisk("sda", FixturePath("fat16-deleted.img"));
    tree.AddDisk("sdb", FixturePath("fat32-deleted.img"));
    TemporaryFolder output;
    struct stat status {};
    ASSERT_EQ(::stat(output.Path().c_str(), &status), 0);
    // The dev attribute is set to the major:minor of the output folder's device, so the program
    // finds that folder's file system on sdb.
    tree.SetAttribute("sdb", "dev",
                      std::to_string(::major(status.st_dev)) + ":" +
                          std::to_string(::minor(status.st_dev)));
    std::map<std::string, std::string> environment = tree.Environment();
    environment["XDG_DATA_HOME"] = dataHome_.Path();
    // Every run recovers only jpg files into a rescued subfolder, with any extra options appended
    // last.
    const auto run = [&](const std::string& source, std::vector<std::string> extra) {
        std::vector<std::string> arguments{CliPath(), "scan", source, "--quiet", "--types",
                                           "jpg", "--recover-to", output.Join("rescued")};
        arguments.insert(arguments.end(), extra.begin(), extra.end());
        return RunProgram(arguments, environment);
    };
    const ProgramResult refused = run("disk:1", {});
    // Refusal ends the run with exit status 2.
    EXPECT_EQ(refused.exitStatus, 2);
    EXPECT_NE(refused.standardError.find("lies on 'disk:1', the source being scanned"),
              std::string::npos)
        << refused.standardError;
    // A refused run leaves the destination untouched; not even the rescued folder is created.
    EXPECT_FALSE(std::filesystem::exists(output.Join("rescued")));
    // Another disk may be recovered there; --force lets a technician through.
    EXPECT_EQ(run("disk:0", {}).exitStatus, 0);
    const ProgramResult forced = run("disk:1", {"--force"});
    EXPECT_EQ(forced.exitStatus, 0) << forced.standardError;
    // The forced run did write into the destination; '!' is the first character of the deleted FAT
    // short name.
    EXPECT_TRUE(std::filesystem::exists(output.Join("rescued/photo/!oliday.jpg")));
}

TEST_F(ScanCommand, RefusesToRecoverOntoALoopDeviceBackedByTheScannedImage) {
    // The scanned image is attached as loop0, and the output folder's file
    // system is made to sit on loop0, as a mounted image would.
    TemporaryFolder folder;
    // The scanned image is a copy at a path of the test's own, and loop0 is declared as backed by
    // that very path.
    const std::string image = folder.Join("stick.img");
    WriteWholeFile(image, ReadWholeFile(FixturePath("fat32-deleted.img")));
    FakeDiskTree tree;
    tree.AddDisk("loop0", image, {.isLoop = true, .loopBackingFile = image});
    TemporaryFolder output;
    struct stat status {};
    ASSERT_EQ(::stat(output.Path().c_str(), &status), 0);
    // As above, the output folder's device is made to be loop0.
    tree.SetAttribute("loop0", "dev",
                      std::to_string(::major(status.st_dev)) + ":" +
                          std::to_string(::minor(status.st_dev)));
    std::map<std::string, std::string> environment = tree.Environment();
    environment["XDG_DATA_HOME"] = dataHome_.Path();
    const auto run = [&](const std::string& source) {
        return RunProgram(
            {CliPath(), "scan", source, "--quiet", "--recover-to", output.Join("rescued")},
            environment);
    };
    // The source is the image file itself, not disk:N. The program must link it to loop0 through
    // the backing file and refuse with status 2.
    const ProgramResult refused = run(image);
    EXPECT_EQ(refused.exitStatus, 2);
    EXPECT_NE(refused.standardError.find("the source being scanned"), std::string::npos)
        << refused.standardError;
    // Another image is read-only to the program and may be recovered there.
    EXPECT_EQ(run(FixturePath("fat16-deleted.img")).exitStatus, 0);
}

TEST_F(ScanCommand, TreeShowsTheFoldersWithTheirLevels) {
    const ProgramResult result =
        Scan({FixturePath("ntfs-deleted.img"), "--tree", "--json", "--quiet"});
    ASSERT_EQ(result.exitStatus, 0) << result.standardError;
    std::map<std::string, int> levels;
    for (const nlohmann::json& item : JsonLines(result.standardOutput))
        levels[KeyPath(item)] = item["level"];
    EXPECT_EQ(levels.at("Documents"), 0);
    // Levels count folders from the top: Documents is 0, Reports 1 and 2025 2, and a file inside
    // 2025 is one deeper, 3.
    EXPECT_EQ(levels.at("Documents/Reports/2025"), 2);
    EXPECT_EQ(levels.at("Documents/Reports/2025/q1-summary.txt"), 3);
    EXPECT_EQ(levels.at("OldProject/sub/deep.txt"), 2);
}

// The lines of a text output; each must hold no control character but its
// tabs (C0, DEL, C1 as UTF-8), so that no name drives the terminal or
// forges rows and columns.
std::vector<std::string> TerminalSafeLines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream stream(text);
    for (std::string line; std::getline(stream, line);) {
        // Each byte is checked on its own. Bytes of multi-byte UTF-8 characters are all 0x80 or
        // above, so only C0 bytes, DEL and a 0xC2 lead byte can trip the check.
        for (std::size_t i = 0; i < line.size(); ++i) {
            const auto byte = static_cast<unsigned char>(line[i]);
            // C1 controls U+0080 to U+009F are encoded in UTF-8 as 0xC2 followed by 0x80 to 0x9F,
            // hence the test for a following byte below 0xA0.
            const bool c1 = byte == 0xC2 && i + 1 < line.size() &&
                            static_cast<unsigned char>(line[i + 1]) < 0xA0;
            // Tab is allowed because it separates the columns; getline has already removed the
            // newline.
            EXPECT_FALSE((byte < 0x20 && byte != '\t') || byte == 0x7F || c1)
                << "byte " << int{byte} << " at " << i << " of " << line;
        }
        // Lines are returned even after a failed check, so the caller's own assertions still run.
        lines.push_back(line);
    }
    return lines;
}

TEST_F(ScanCommand, ControlCharactersInNamesAreShownEscapedInText) {
    const std::string image = FixturePath("ntfs-control-names.img");
    // The folder's name as the text form shows it, with the escape byte written as \x1b.
    const std::string folder = "Esc\\x1b[7mFolder";
    // Each raw path-plus-name maps to how text output should show it. C0, DEL and C1 become \x and
    // two lowercase hex digits, and a C1 character shows its code point, so bytes C2 9B become
    // \x9b. Newline and tab become \n and \t. The literal is split after \x07 because \x07b would
    // otherwise be read as one hex escape.
    const std::map<std::string, std::string> shown = {
        {"Esc\x1b[7mFolder\\a\x1b]0;pwned\x07"
         "b.txt",
         folder + "\\a\\x1b]0;pwned\\x07b.txt"},
        {"row\nfake\tcol.txt", "row\\nfake\\tcol.txt"},
        {"c1\xC2\x9B[31m.txt", "c1\\x9b[31m.txt"},
        {"del\x7F.txt", "del\\x7f.txt"},
    };

    const ProgramResult list = Scan({image, "--quiet"});
    ASSERT_EQ(list.exitStatus, 0) << list.standardError;
    std::vector<std::string> names;
    for (const std::string& line : TerminalSafeLines(list.standardOutput)) {
        const std::vector<std::string_view> fields = platform::SplitText(line, '\t');
        // Every text line must still have exactly seven columns, so a tab inside a name cannot add
        // a column. Fields 5 and 6 are the path and the name.
        ASSERT_EQ(fields.size(), 7u) << line;
        names.push_back(std::string(fields[5]) + std::string(fields[6]));
    }
    // Both sides are sorted, since listing order is not under test.
    std::sort(names.begin(), names.end());
    std::vector<std::string> expected;
    for (const auto& [raw, escaped] : shown) expected.push_back(escaped);
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(names, expected);

    const ProgramResult tree = Scan({image, "--quiet", "--tree"});
    ASSERT_EQ(tree.exitStatus, 0) << tree.standardError;
    const std::vector<std::string> rows = TerminalSafeLines(tree.standardOutput);
    // Five rows: the three top-level files, the folder, and the one file inside it.
    ASSERT_EQ(rows.size(), 5u) << tree.standardOutput;
    // The folder's row is its escaped name with a trailing backslash.
    EXPECT_NE(std::find(rows.begin(), rows.end(), folder + "\\"), rows.end());

    // JSON carries the names as they are.
    const ProgramResult json = Scan({image, "--quiet", "--json"});
    ASSERT_EQ(json.exitStatus, 0) << json.standardError;
    std::vector<std::string> rawNames;
    // JSON escapes by its own rules, so after parsing, path plus name must equal the raw bytes.
    for (const nlohmann::json& item : JsonLines(json.standardOutput)) {
        rawNames.push_back(item["path"].get<std::string>() + item["name"].get<std::string>());
    }
    std::sort(rawNames.begin(), rawNames.end());
    std::vector<std::string> rawExpected;
    for (const auto& [raw, escaped] : shown) rawExpected.push_back(raw);
    // rawExpected comes from an ordered map's keys, so it is already sorted.
    EXPECT_EQ(rawNames, rawExpected);

    // What recovery prints names files made safe.
    TemporaryFolder output;
    const ProgramResult recovery = Scan({image, "--quiet", "--recover-to", output.Path()});
    ASSERT_EQ(recovery.exitStatus, 0) << recovery.standardError;
    // One line per recovered file plus the summary line, none with a control byte.
    EXPECT_EQ(TerminalSafeLines(recovery.standardOutput).size(), shown.size() + 1);
}

TEST_F(ScanCommand, ExitStatusesForSourcesThatCannotBeScanned) {
    // A missing source gives exit status 3, and the error names the path.
    const ProgramResult missing = Scan({"/nonexistent/disk.img"});
    EXPECT_EQ(missing.exitStatus, 3);
    EXPECT_NE(missing.standardError.find("/nonexistent/disk.img"), std::string::npos);
    // Contradictory modes (--quick with --deep, --list with --tree) and a missing source argument
    // give exit status 2.
    EXPECT_EQ(Scan({FixturePath("ntfs.img"), "--quick", "--deep"}).exitStatus, 2);
    EXPECT_EQ(Scan({FixturePath("ntfs.img"), "--list", "--tree"}).exitStatus, 2);
    EXPECT_EQ(Scan({}).exitStatus, 2);

    // A scan log that cannot be made: the scan cannot keep what it finds
    // and says so instead of reporting nothing found.
    TemporaryFolder notAFolder;
    // XDG_DATA_HOME is pointed at a regular file, so creating the scan log folder beneath it
    // fails.
    WriteWholeFile(notAFolder.Join("file"), {1});
    const ProgramResult noStore =
        RunProgram({CliPath(), "scan", FixturePath("ntfs.img"), "--quiet"},
                   {{"XDG_DATA_HOME", notAFolder.Join("file")}});
    EXPECT_EQ(noStore.exitStatus, 3);
    EXPECT_NE(noStore.standardError.find("ended early"), std::string::npos)
        << noStore.standardError;

    // An NTFS volume cut short in its MFT: what was read is listed, and the
    // status says the source could not be read in full.
    TemporaryFolder folder;
    std::vector<std::uint8_t> bytes = ReadWholeFile(FixturePath("ntfs-deleted.img"));
    // Bytes 0x30 to 0x37 of an NTFS boot sector hold the MFT's first cluster; the fixture's
    // clusters are taken as 4096 bytes.
    const std::uint64_t mftCluster = platform::LoadLe64(bytes.data() + 0x30);
    // For an MFT at cluster c, the file keeps c × 4096 + 81920 bytes: everything before the MFT
    // plus 80 records of 1024 bytes.
    bytes.resize(mftCluster * 4096 + 80 * 1024);  // records 0 to 79
    WriteWholeFile(folder.Join("cut.img"), bytes);
    const ProgramResult cut = Scan({folder.Join("cut.img"), "--json", "--quiet"});
    // Status 3 even though files were listed, with "ended early" on stderr.
    EXPECT_EQ(cut.exitStatus, 3);
    EXPECT_NE(cut.standardError.find("ended early"), std::string::npos);
    EXPECT_FALSE(JsonLines(cut.standardOutput).empty());
}

TEST_F(ScanCommand, TreeListsTheFilesOfFoldersThatOnlyALoopReaches) {
    // Folders 40 -> 41 -> ... -> 40 whose parents never reach the root,
    // each holding a deleted file, beside a folder the root does reach.
    constexpr std::uint32_t kLoopFolders = 20;
    // A synthetic NTFS volume of 512 clusters with room for 128 MFT records.
    ntfs::test::SyntheticVolume volume({.clusters = 512, .mftRecords = 128});
    // Helpers that each write one MFT record whose file name entry names its parent record; the
    // file helper also stores 10 bytes of resident data.
    const auto folder = [&](std::uint32_t number, std::uint32_t parent, const std::string& name) {
        volume.SetRecord(number, ntfs::test::RecordBuilder(number, 3).FileName(parent, name).Build());
    };
    const auto file = [&](std::uint32_t number, std::uint32_t parent, const std::string& name) {
        const std::vector<std::uint8_t> data(10, 'x');
        volume.SetRecord(number, ntfs::test::RecordBuilder(number)
                                     .FileName(parent, name, 1, data.size(), 1)
                                     .ResidentData(data)
                                     .Build());
    };
    // Record 5 is the NTFS root folder, so Reached and reached.txt hang from the root.
    folder(30, 5, "Reached");
    file(31, 30, "reached.txt");
    for (std::uint32_t i = 0; i < kLoopFolders; ++i) {
        // Folder 40+i names 40+(i+1)%20 as its parent, so 40 → 41 → … → 59 → 40; i = 19 gives
        // parent 40 and closes the loop. Files 70 to 89 sit one in each folder.
        folder(40 + i, 40 + (i + 1) % kLoopFolders, "L" + std::to_string(i));
        file(70 + i, 40 + i, "looped" + std::to_string(i) + ".txt");
    }
    TemporaryFolder folderOfImage;
    const std::string image = volume.WriteImage(folderOfImage.Join("loop.img"));

    const ProgramResult listed = Scan({image, "--json", "--quiet"});
    ASSERT_EQ(listed.exitStatus, 0) << listed.standardError;
    const ProgramResult tree = Scan({image, "--tree", "--json", "--quiet"});
    ASSERT_EQ(tree.exitStatus, 0) << tree.standardError;
    std::multiset<std::string> treeFiles;
    for (const nlohmann::json& item : JsonLines(tree.standardOutput)) {
        if (!item["isDirectory"].get<bool>()) treeFiles.insert(KeyPath(item));
    }
    std::multiset<std::string> listedFiles;
    for (const nlohmann::json& item : JsonLines(listed.standardOutput)) {
        listedFiles.insert(KeyPath(item));
    }
    // 21 files: 20 inside the loop plus reached.txt.
    EXPECT_EQ(listedFiles.size(), kLoopFolders + 1);
    // Multisets compare counts too, so the tree must show each looped file exactly once, neither
    // dropping it nor repeating it while walking the cycle.
    EXPECT_EQ(treeFiles, listedFiles);
}

// An NTFS volume whose MFT claims 16 GiB, in a sparse image: reading it
// takes long enough to be stopped.
std::string SlowImage(const TemporaryFolder& folder) {
    std::vector<std::uint8_t> bytes = ReadWholeFile(FixturePath("ntfs.img"));
    // The MFT's cluster from boot sector offset 0x30, times the 4096-byte clusters.
    const std::uint64_t mftOffset = platform::LoadLe64(bytes.data() + 0x30) * 4096;
    std::uint8_t* record = bytes.data() + mftOffset;
    // The $DATA of record 0 at its usual place after the standard
    // attributes: rewrite its run list as one run of 4 M clusters.
    for (std::uint32_t offset = platform::LoadLe16(record + 0x14); offset < 1024;) {
        const std::uint32_t type = platform::LoadLe32(record + offset);
        const std::uint32_t length = platform::LoadLe32(record + offset + 4);
        // 0xFFFFFFFF ends the attribute list, and a zero length would never advance, so either
        // stops the walk.
        if (type == 0xFFFFFFFF || length == 0) break;
        // Type 0x80 is $DATA; in a non-resident attribute, the offset of the run list is stored at
        // +0x20.
        if (type == 0x80) {
            std::uint8_t* runs = record + offset + platform::LoadLe16(record + offset + 0x20);
            const std::uint8_t run[] = {0x33, 0x00, 0x00, 0x40, 0x04, 0x00, 0x00, 0x00};
            std::copy(std::begin(run), std::end(run), runs);
            break;
        }
        offset += length;
    }
    const std::string path = folder.Join("slow.img");
    WriteWholeFile(path, bytes);
    // Growing the file to 17 GiB, beyond the 16 GiB the MFT claims, keeps every claimed cluster
    // inside the file; resize_file fills the extension with zeros.
    std::filesystem::resize_file(path, 17ULL << 30);
    return path;
}

TEST_F(ScanCommand, CtrlCStopsTheScanAndExitsWith130) {
    TemporaryFolder folder;
    const std::string image = SlowImage(folder);
    const std::string outPath = folder.Join("out.txt");
    const std::string errPath = folder.Join("err.txt");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // stdout and stderr go to files the test reads after the child ends; 0600 is their mode when
    // created.
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, outPath.c_str(), O_WRONLY | O_CREAT,
                                     0600);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, errPath.c_str(), O_WRONLY | O_CREAT,
                                     0600);
    const std::string cli = CliPath();
    const std::string environment = "XDG_DATA_HOME=" + dataHome_.Path();
    // posix_spawn does not search PATH, so argv[0] must be the program's full path. The
    // environment passed holds only XDG_DATA_HOME.
    char* argv[] = {const_cast<char*>(cli.c_str()), const_cast<char*>("scan"),
                    const_cast<char*>(image.c_str()), nullptr};
    char* envp[] = {const_cast<char*>(environment.c_str()), nullptr};
    pid_t child = 0;
    ASSERT_EQ(::posix_spawn(&child, argv[0], &actions, nullptr, argv, envp), 0);
    posix_spawn_file_actions_destroy(&actions);
    ::usleep(700 * 1000);
    ::kill(child, SIGINT);
    // After about 700 ms the child is sent SIGINT, as Ctrl-C would send it; waitpid then collects
    // its status.
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    // The program must catch SIGINT and exit on its own; being killed by the signal fails here.
    ASSERT_TRUE(WIFEXITED(status)) << "ended by a signal";
    // 130 is 128 plus SIGINT's number 2, the shell convention for a run stopped by Ctrl-C.
    EXPECT_EQ(WEXITSTATUS(status), 130);
    std::ifstream errors(errPath);
    const std::string text((std::istreambuf_iterator<char>(errors)),
                           std::istreambuf_iterator<char>());
    // stderr must report that the scan stopped.
    EXPECT_NE(text.find("stopped"), std::string::npos) << text;
}

}  // namespace
}  // namespace korvane::test
