/*
 * Tests the command-line program against disks whose reads fail. A helper server publishes an
 * image file through FUSE at a mount point and makes chosen byte ranges fail with EIO, or makes
 * the disk vanish at an offset. The fixture writes a random 8192-sector image in SetUp. Serve
 * mounts it with the given faults and waits for the disk file to appear. Image runs the image
 * command on it through a fake disk tree, and SavedMap loads the rescue map saved beside the
 * output. Each test checks exit status, standard error messages, JSON lines and output bytes
 * against what the readable image gives, with failing sectors zeroed.
 */
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <nlohmann/json.hpp>
#include <functional>
#include <map>
#include <set>
#include <optional>
#include <sstream>
#include <thread>

#include "disk/rescue_map_file.h"
#include "support/fake_disk_tree.h"
#include "support/fixtures.h"
#include "support/program_runner.h"

namespace korvane::test {
namespace {

// An image file served through FUSE as a disk whose reads fail in the
// kernel's read path, as a dying disk's do.
class FaultyFuseDisk {
public:
    // Starts the server and then polls for a regular file at Path(), up to 500 times at 10 ms
    // apart, so about five seconds. If a server cannot mount, it ends and the file never appears,
    // so Ready() stays false. Callers check Ready() and skip.
    FaultyFuseDisk(const std::string& image, const std::string& mountPoint,
                   const std::vector<std::string>& faults)
        : mountPoint_(mountPoint) {
        // The server takes its arguments in this order: the server binary, the image, the mount
        // point, then the fault options as given.
        std::vector<std::string> arguments{KORVANE_FAULTY_FUSE_DISK, image, mountPoint};
        arguments.insert(arguments.end(), faults.begin(), faults.end());
        server_.emplace(arguments);
        // The file shows once the mount is up; a server that cannot mount
        // ends, and the file never shows.
        struct stat status {};
        // The loop ends as soon as one stat finds the file, so a quick mount costs no more than
        // one sleep.
        for (int tries = 0; tries < 500 && !ready_; ++tries) {
            ready_ = ::stat(Path().c_str(), &status) == 0 && S_ISREG(status.st_mode);
            if (!ready_) std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    }
    // The destructor body runs before the members are destroyed, so the lazy detach comes before
    // server_ goes. MNT_DETACH also lets the unmount go ahead while the file is still busy.
    ~FaultyFuseDisk() { ::umount2(mountPoint_.c_str(), MNT_DETACH); }
    bool Ready() const { return ready_; }
    std::string Path() const { return mountPoint_ + "/disk"; }

private:
    std::string mountPoint_;
    // The server is held in an optional so it can be started in the constructor body, after its
    // argument list is built.
    std::optional<RunningProgram> server_;
    // Stays false until the polling loop sees the disk file.
    bool ready_ = false;
};

class FailingDiskImageTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The macro is a string set at build time; an empty one means the FUSE server was not
        // built, so every test skips.
        if (std::string(KORVANE_FAULTY_FUSE_DISK).empty()) GTEST_SKIP() << "built without libfuse3";
        if (::access("/dev/fuse", R_OK | W_OK) != 0) GTEST_SKIP() << "no /dev/fuse here";
        // 8192 sectors of 512 bytes make a 4 MiB image of random bytes, which is the reference for
        // every comparison.
        bytes_ = RandomBytes(kSectors * 512, 25);
        WriteWholeFile(imagePath_, bytes_);
    }
    // Each call starts a fresh server on the same mount point. A previous server must be destroyed
    // first, which is why the unplug test closes its first scope before serving again.
    std::unique_ptr<FaultyFuseDisk> Serve(const std::vector<std::string>& faults) {
        auto disk = std::make_unique<FaultyFuseDisk>(imagePath_, mountPoint_.Path(), faults);
        return disk;
    }
    // Registers the served file as disk "sda" in a fake disk tree and passes the tree's
    // environment to the program. It then runs "image --quiet --json", the extra options, the
    // source "disk:0" and output_.
    ProgramResult Image(const std::string& diskPath, const std::vector<std::string>& options) {
        FakeDiskTree tree;
        tree.AddDisk("sda", diskPath);
        std::vector<std::string> arguments{CliPath(), "image", "--quiet", "--json"};
        arguments.insert(arguments.end(), options.begin(), options.end());
        arguments.push_back("disk:0");
        arguments.push_back(output_);
        return RunProgram(arguments, tree.Environment());
    }
    // Loads output_ + ".map". A failed load is only a non-fatal expectation and returns an empty
    // map, so the comparison after it fails as well.
    disk::RescueMap SavedMap() const {
        disk::RescueMap map;
        std::string error;
        EXPECT_EQ(disk::LoadRescueMap(output_ + ".map", map, error), platform::kSuccess) << error;
        return map;
    }

    // 8192 sectors; the last bad range in the first test is sector 8191, the very last one.
    static constexpr std::size_t kSectors = 8192;
    TemporaryFolder folder_;
    TemporaryFolder mountPoint_;
    // Members are initialised in declaration order, so folder_ exists before these paths are
    // joined to it.
    std::string imagePath_ = folder_.Join("disk.img");
    std::string output_ = folder_.Join("rescued.img");
    std::vector<std::uint8_t> bytes_;
};

TEST_F(FailingDiskImageTest, SectorsThatFailInTheKernelAreZerosAndListedInTheMap) {
    struct Bad {
        std::uint64_t first, count;
    };
    // The bad sectors are sector 0, sectors 100–103, 4000–4299 and the last sector, 8191. That is
    // 1+4+300+1 = 306 sectors in 4 areas, and 306×512 = 156672 bytes, shown as 153.00 KB.
    const std::vector<Bad> bad = {{0, 1}, {100, 4}, {4000, 300}, {8191, 1}};
    std::vector<std::string> faults;
    for (const Bad& b : bad) {
        faults.push_back("--eio");
        // Each fault is a byte range start-end, end exclusive. For example, {100, 4} becomes
        // "51200-53248".
        faults.push_back(std::to_string(b.first * 512) + "-" +
                         std::to_string((b.first + b.count) * 512));
    }
    // The copy runs twice: first forwards with default options, then backwards with two retries.
    // Both passes must give the same image and map.
    for (const std::vector<std::string>& options :
         {std::vector<std::string>{}, std::vector<std::string>{"--reverse", "--retries", "2"}}) {
        SCOPED_TRACE(options.empty() ? "forwards" : "backwards");
        // A fresh server for each pass, destroyed at the end of the loop body before the next
        // mount.
        const auto disk = Serve(faults);
        if (!disk->Ready()) GTEST_SKIP() << "cannot mount through FUSE here";
        const ProgramResult result = Image(disk->Path(), options);
        // Exit status 3 with a "complete" result means the whole disk was gone through but
        // unreadable bytes remain.
        EXPECT_EQ(result.exitStatus, 3) << result.standardError;
        EXPECT_NE(result.standardError.find("306 sectors (153.00 KB) in 4 areas"),
                  std::string::npos)
            << result.standardError;
        const nlohmann::json line = nlohmann::json::parse(result.standardOutput);
        EXPECT_EQ(line["result"], "complete");
        EXPECT_EQ(line["unreadableBytes"], 306 * 512);

        // The expected image is the original with every bad range zeroed. The expected map marks
        // the whole disk rescued and then overwrites the bad ranges as kBad.
        std::vector<std::uint8_t> expected = bytes_;
        disk::RescueMap expectedMap(expected.size());
        expectedMap.Mark(0, expected.size(), disk::BlockState::kRescued);
        for (const Bad& b : bad) {
            std::fill_n(expected.begin() + static_cast<std::ptrdiff_t>(b.first * 512),
                        b.count * 512, 0);
            expectedMap.Mark(b.first * 512, b.count * 512, disk::BlockState::kBad);
        }
        EXPECT_EQ(ReadWholeFile(output_), expected);
        // The map is removed after the check so the second pass starts afresh instead of resuming
        // from the first pass's map.
        EXPECT_EQ(SavedMap().Blocks(), expectedMap.Blocks());
        ::unlink((output_ + ".map").c_str());
    }
}

TEST_F(FailingDiskImageTest, AnUnpluggedDiskKeepsTheImageAndTheCopyGoesOnWhenItIsBack) {
    {
        // The disk goes away at byte 6000×512 = 3072000, partway through the 4 MiB copy.
        const auto disk = Serve({"--vanish-at", std::to_string(6000 * 512)});
        if (!disk->Ready()) GTEST_SKIP() << "cannot mount through FUSE here";
        const ProgramResult result = Image(disk->Path(), {});
        // An unplugged disk ends the run with status 3 and tells the user to run the same command
        // again.
        EXPECT_EQ(result.exitStatus, 3) << result.standardError;
        EXPECT_NE(result.standardError.find("'disk:0' went away during the copy"),
                  std::string::npos)
            << result.standardError;
        EXPECT_NE(result.standardError.find("run the same command again to go on"),
                  std::string::npos);
        // The saved map must hold both rescued and still-untried bytes, which is the state the
        // second run resumes from.
        const disk::RescueMap map = SavedMap();
        EXPECT_GT(map.BytesIn(disk::BlockState::kRescued), 0u);
        EXPECT_GT(map.BytesIn(disk::BlockState::kUntried), 0u);
    }
    // The first server was destroyed at the end of the block above, so this one mounts the same
    // image again as a disk that reads.
    const auto disk = Serve({});
    ASSERT_TRUE(disk->Ready());
    // With no retries, the run resumes from the saved map, reports "resumed", and must produce the
    // original bytes exactly.
    const ProgramResult result = Image(disk->Path(), {"--retries", "0"});
    EXPECT_EQ(result.exitStatus, 0) << result.standardError;
    EXPECT_EQ(nlohmann::json::parse(result.standardOutput)["resumed"], true);
    EXPECT_EQ(ReadWholeFile(output_), bytes_);
}

TEST_F(FailingDiskImageTest, ADeepScanGoesOnPastUnreadableSectorsAndAdvisesImagingFirst) {
    const struct {
        const char* name;
        std::vector<std::uint64_t> badSectors;
        const char* said;  // on standard error; nullptr: nothing of the kind
        bool advice;
    } cases[] = {
        {"a disk that reads", {}, nullptr, false},
        {"a few bad sectors", {40, 3000}, ": 2 sectors of '", false},
        // Among the first 16 KiB: the recognition reads past them too.
        {"a bad sector among the first", {3}, ": 1 sectors of '", false},
        {"an unreadable first sector", {0}, ": 1 sectors of '", false},
        {"many bad sectors",
         {33, 500, 1000, 1500, 2000, 2500, 3000, 3500, 4000, 8191},
         ": 10 sectors of '",
         true},
    };
    // Every case gets its own server with one 512-byte EIO range per listed sector.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> faults;
        for (const std::uint64_t sector : c.badSectors) {
            faults.push_back("--eio");
            faults.push_back(std::to_string(sector * 512) + "-" +
                             std::to_string(sector * 512 + 512));
        }
        const auto disk = Serve(faults);
        if (!disk->Ready()) GTEST_SKIP() << "cannot mount through FUSE here";
        // A fresh data folder per case, together with --no-resume, keeps one case's saved scan
        // state from reaching the next case.
        TemporaryFolder dataHome;
        const ProgramResult result =
            RunProgram({CliPath(), "scan", disk->Path(), "--deep", "--no-resume", "--quiet"},
                       {{"XDG_DATA_HOME", dataHome.Path()}});
        // A deep scan exits 0 even with unreadable sectors, unlike the image command's status 3.
        EXPECT_EQ(result.exitStatus, 0) << result.standardError;
        // said is true only when the case expects a message and standard error holds it with that
        // count and the disk's path. A case with nullptr expects said to be false.
        const bool said =
            c.said != nullptr && result.standardError.find(std::string(c.said) + disk->Path() +
                                                           "' could not be read; the scan went "
                                                           "on past them") != std::string::npos;
        EXPECT_EQ(said, c.said != nullptr) << result.standardError;
        // The imaging advice is expected only in the case with ten bad sectors.
        EXPECT_EQ(result.standardError.find("Image it first") != std::string::npos, c.advice)
            << result.standardError;
    }
}

// Where a FAT16 image's data area starts and its sectors per cluster, from
// its boot sector.
struct Fat16Data {
    // First sector of the data area, where cluster 2 starts.
    std::uint64_t firstSector = 0;
    std::uint64_t sectorsPerCluster = 0;

    // Reads the standard FAT boot sector fields: bytes per sector at 11, sectors per cluster at
    // 13, reserved sectors at 14, FAT count at 16, root entries at 17 and sectors per FAT at 22.
    // For example, 1 reserved sector, 2 FATs of 20 sectors and 512 root entries of 32 bytes give 1
    // + 40 + 32 = 73.
    explicit Fat16Data(const std::vector<std::uint8_t>& image) {
        const auto le16 = [&](std::size_t at) {
            return std::uint64_t{image[at]} | std::uint64_t{image[at + 1]} << 8;
        };
        // Rounds up: the root folder's bytes (entries × 32) divided by the sector size.
        const std::uint64_t rootSectors = (le16(17) * 32 + le16(11) - 1) / le16(11);
        firstSector = le16(14) + image[16] * le16(22) + rootSectors;
        sectorsPerCluster = image[13];
    }
    // Data clusters are numbered from 2. For example, with firstSector 73 and 4 sectors per
    // cluster, cluster 5 starts at 73 + 3×4 = 85.
    std::uint64_t ClusterSector(std::uint64_t cluster) const {
        return firstSector + (cluster - 2) * sectorsPerCluster;
    }
};

// Splits text into lines and parses each one as JSON. nlohmann throws on any line that is not
// JSON, empty ones included.
std::vector<nlohmann::json> JsonLinesOf(const std::string& text) {
    std::vector<nlohmann::json> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(nlohmann::json::parse(line));
    return lines;
}

// Returns the first line whose "name" matches, or nullptr. The pointer points into lines, so it
// stays valid only while that vector lives.
const nlohmann::json* Named(const std::vector<nlohmann::json>& lines, const std::string& name) {
    for (const nlohmann::json& line : lines) {
        if (line.contains("name") && line["name"] == name) return &line;
    }
    return nullptr;
}

TEST_F(FailingDiskImageTest, AScanGoesOnPastBadSectorsAndRecoversADamagedFileWithZeros) {
    // Where the file's data starts, and the bad sectors the scan itself
    // reads besides those of the file, from the image and the file's line.
    using Places = std::function<std::vector<std::uint64_t>(const std::vector<std::uint8_t>& image,
                                                            const nlohmann::json& file)>;
    const struct {
        const char* name;
        const char* image;
        std::vector<std::string> options;
        const char* file;
        std::function<std::uint64_t(const std::vector<std::uint8_t>&, const nlohmann::json&)>
            dataSector;
        Places otherBadSectors;
        // How many bad sectors the scan reads, the file's among them.
        int counted;
    } cases[] = {
        // One bad sector in the 9001-byte file's folder cluster, after the
        // sector that holds its entry; the quick scan does not read the
        // file's data.
        {"a quick scan's file", "fat16-deleted.img", {}, "q1-summary.txt",
         [](const std::vector<std::uint8_t>& image, const nlohmann::json& file) {
             // The file's fsId is used as the number of its first cluster.
             return Fat16Data(image).ClusterSector(file["fsId"].get<std::uint64_t>());
         },
         [](const std::vector<std::uint8_t>& image, const nlohmann::json& file) {
             const Fat16Data data(image);
             // The folder sector is the one after the sector holding the file's entry. The check
             // makes sure it is not the start of a new cluster, so it lies in the same folder
             // cluster.
             const std::uint64_t folderSector = file["entrySector"].get<std::uint64_t>() + 1;
             EXPECT_NE((folderSector - data.firstSector) % data.sectorsPerCluster, 0u);
             return std::vector<std::uint64_t>{folderSector};
         },
         1},
        // The same bad sectors under a deep scan: its sweep reads them all,
        // and its quick engine the folder's again, each counted once.
        {"a deep scan's listed file", "fat16-deleted.img", {"--deep", "--no-resume"}, "q1-summary.txt",
         [](const std::vector<std::uint8_t>& image, const nlohmann::json& file) {
             // Same file and data sector as the quick case; only the scan options differ.
             return Fat16Data(image).ClusterSector(file["fsId"].get<std::uint64_t>());
         },
         [](const std::vector<std::uint8_t>&, const nlohmann::json& file) {
             // The same folder sector as the quick case; the deep case's comment covers why its
             // count is 3.
             return std::vector<std::uint64_t>{file["entrySector"].get<std::uint64_t>() + 1};
         },
         3},
        // A carved picture (79,786 bytes from sector 2100): its measuring
        // walk goes on past the two bad sectors the sweep met first.
        {"a carved file", "carving.img", {"--deep", "--no-resume"}, "2100.jpg",
         [](const std::vector<std::uint8_t>&, const nlohmann::json&) { return std::uint64_t{2100}; },
         [](const std::vector<std::uint8_t>&, const nlohmann::json&) {
             // The carved case adds no bad sector of its own; only the two inside the picture
             // count.
             return std::vector<std::uint64_t>{};
         },
         2},
    };
    // Each case writes its fixture over the image file and serves it again.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<std::uint8_t> bytes = ReadWholeFile(FixturePath(c.image));
        WriteWholeFile(imagePath_, bytes);
        TemporaryFolder dataHome;
        const std::map<std::string, std::string> environment{{"XDG_DATA_HOME", dataHome.Path()}};
        // Builds and runs one scan command; the two runs below share the case's options and data
        // folder.
        const auto scan = [&](const std::string& source, const std::string& output, bool json) {
            std::vector<std::string> arguments{CliPath(), "scan", source, "--quiet", "--recover-to",
                                               output};
            arguments.insert(arguments.end(), c.options.begin(), c.options.end());
            if (json) arguments.push_back("--json");
            return RunProgram(arguments, environment);
        };
        TemporaryFolder cleanOutput;
        // A scan of the plain image file gives the reference listing and the recovered bytes of
        // every file.
        const ProgramResult clean = scan(imagePath_, cleanOutput.Path(), true);
        ASSERT_EQ(clean.exitStatus, 0) << clean.standardError;
        const std::vector<nlohmann::json> cleanLines = JsonLinesOf(clean.standardOutput);
        const nlohmann::json* file = Named(cleanLines, c.file);
        ASSERT_NE(file, nullptr);

        // Two bad sectors inside the file.
        const std::uint64_t fileSector = c.dataSector(bytes, *file);
        std::vector<std::uint64_t> badSectors = c.otherBadSectors(bytes, *file);
        badSectors.push_back(fileSector + 2);
        badSectors.push_back(fileSector + 5);
        std::vector<std::string> faults;
        for (const std::uint64_t sector : badSectors) {
            faults.push_back("--eio");
            faults.push_back(std::to_string(sector * 512) + "-" +
                             std::to_string(sector * 512 + 512));
        }
        const auto disk = Serve(faults);
        if (!disk->Ready()) GTEST_SKIP() << "cannot mount through FUSE here";

        for (const bool json : {true, false}) {
            SCOPED_TRACE(json ? "json" : "text");
            TemporaryFolder output;
            const ProgramResult result = scan(disk->Path(), output.Path(), json);
            // A damaged recovered file makes the scan exit 1, unlike lost metadata alone, which
            // exits 0 in the next test.
            EXPECT_EQ(result.exitStatus, 1) << result.standardError;
            // Each bad sector is counted once, however often it is read. For example, the deep
            // case's 3 is the folder sector plus the file's two.
            EXPECT_NE(result.standardError.find(": " + std::to_string(c.counted) +
                                                " sectors of '" + disk->Path() +
                                                "' could not be read"),
                      std::string::npos)
                << result.standardError;
            if (!json) {
                EXPECT_NE(result.standardOutput.find(std::string(c.file) +
                                                     "\tDAMAGED: 2 unreadable sectors "
                                                     "written as zeros\n"),
                          std::string::npos)
                    << result.standardOutput;
                // The clean listing holds one line per file plus the summary line, and the damaged
                // file is counted apart. So, for example, 6 lines give ", recovered 4 (".
                EXPECT_NE(result.standardOutput.find(", recovered " +
                                                     std::to_string(cleanLines.size() - 2) + " ("),
                          std::string::npos)
                    << result.standardOutput;
                EXPECT_NE(result.standardOutput.find(", damaged 1, failed 0\n"), std::string::npos)
                    << result.standardOutput;
                // The text run's checks end here; the JSON checks below apply only to the JSON
                // run.
                continue;
            }
            const std::vector<nlohmann::json> lines = JsonLinesOf(result.standardOutput);
            // Lines are compared by index with the clean run, so both runs must list files in the
            // same order.
            ASSERT_EQ(lines.size(), cleanLines.size());
            EXPECT_EQ(lines.back()["summary"]["damaged"], 1);
            EXPECT_EQ(lines.back()["summary"]["failed"], 0);
            // Stops one short of the end, because the last line is the summary.
            for (std::size_t i = 0; i + 1 < lines.size(); ++i) {
                const bool damaged = lines[i]["name"] == c.file;
                EXPECT_EQ(lines[i]["result"], damaged ? "damaged" : "recovered")
                    << lines[i]["name"];
                EXPECT_EQ(lines[i]["unreadableSectors"], damaged ? 2 : 0);
                if (damaged) {
                    EXPECT_EQ(lines[i]["verdict"], "damaged");
                }
                // The expected bytes come from the clean run's output for the same line. For the
                // damaged file, its sectors 2 and 5 are zeroed.
                std::vector<std::uint8_t> expected = ReadWholeFile(cleanLines[i]["output"]);
                if (damaged) {
                    std::fill_n(expected.begin() + 2 * 512, 512, 0);
                    std::fill_n(expected.begin() + 5 * 512, 512, 0);
                }
                EXPECT_EQ(ReadWholeFile(lines[i]["output"]), expected) << lines[i]["name"];
            }
        }
    }
}

TEST_F(FailingDiskImageTest, AQuickScanListsAndRecoversEveryFileWhoseMetadataReadsAndCountsTheBadSectors) {
    // The bad sector, chosen from the image and the listing of a scan of it
    // that reads; it loses the files whose entry or record lies in it, and
    // every other file is recovered as from the disk that reads.
    using Choice = std::function<std::uint64_t(const std::vector<std::uint8_t>& image,
                                               const std::vector<nlohmann::json>& listed)>;
    // Yields the entry sector of the named file in the clean listing, or 0 if it is not listed.
    // The ASSERT_NE below catches that 0.
    const auto entrySectorOf = [](const std::string& name) -> Choice {
        return [name](const std::vector<std::uint8_t>&, const std::vector<nlohmann::json>& listed) {
            const nlohmann::json* file = Named(listed, name);
            return file != nullptr ? (*file)["entrySector"].get<std::uint64_t>() : 0;
        };
    };
    // Reads a little-endian 16-bit boot sector field, as in Fat16Data.
    const auto le16 = [](const std::vector<std::uint8_t>& image, std::size_t at) {
        return std::uint64_t{image[at]} | std::uint64_t{image[at + 1]} << 8;
    };
    const auto sector = [](std::uint64_t number) -> Choice {
        return [number](const std::vector<std::uint8_t>&, const std::vector<nlohmann::json>&) {
            return number;
        };
    };
    const struct {
        const char* name;
        const char* image;
        Choice badSector;
    } cases[] = {
        {"an MFT record", "ntfs-deleted.img", entrySectorOf("notes.txt")},
        {"a folder's entries", "fat16-deleted.img", entrySectorOf("q1-summary.txt")},
        // Its entries are those of clusters no file uses: the chains the
        // scan follows all read.
        {"the last sector of the FAT", "fat16-deleted.img",
         [&](const std::vector<std::uint8_t>& image, const std::vector<nlohmann::json>&) {
             // Reserved sectors plus sectors per FAT, minus 1, is the last sector of the first
             // FAT.
             return le16(image, 14) + le16(image, 22) - 1;
         }},
        // Its chains, IMG_9999.JPG's among them, are read from the second
        // copy.
        {"the first sector of the FAT", "fat16-deleted.img",
         [&](const std::vector<std::uint8_t>& image, const std::vector<nlohmann::json>&) {
             // The first FAT begins right after the reserved sectors.
             return le16(image, 14);
         }},
        // Among the reserved sectors after the boot sector, which only the
        // recognition of the area reads: counted all the same.
        {"sector 3", "fat16-deleted.img", sector(3)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<std::uint8_t> bytes = ReadWholeFile(FixturePath(c.image));
        WriteWholeFile(imagePath_, bytes);
        TemporaryFolder dataHome;
        const std::map<std::string, std::string> environment{{"XDG_DATA_HOME", dataHome.Path()}};
        TemporaryFolder cleanOutput;
        const ProgramResult clean = RunProgram(
            {CliPath(), "scan", imagePath_, "--json", "--quiet", "--recover-to", cleanOutput.Path()},
            environment);
        ASSERT_EQ(clean.exitStatus, 0) << clean.standardError;
        const std::vector<nlohmann::json> cleanLines = JsonLinesOf(clean.standardOutput);
        // The bad sector is chosen from the image and the clean listing before any failing disk is
        // served.
        const std::uint64_t bad = c.badSector(bytes, cleanLines);
        ASSERT_NE(bad, 0u);
        // Each file listed, by name and entry, with the bytes it recovers to.
        using Listing = std::multimap<std::string, std::vector<std::uint8_t>>;
        // A file's key is its name plus its entry sector, so two same-named files in different
        // entries stay apart. The multimap also keeps exact duplicates.
        const auto keyOf = [](const nlohmann::json& line) {
            return line["name"].get<std::string>() + "@" + line["entrySector"].dump();
        };
        Listing expected;
        for (const nlohmann::json& line : cleanLines) {
            // The summary line has no name. Files whose entry lies in the bad sector are expected
            // to be lost; every other file must recover byte for byte.
            if (!line.contains("name") || line["entrySector"] == bad) continue;
            expected.emplace(keyOf(line), ReadWholeFile(line["output"]));
        }

        const auto disk =
            Serve({"--eio", std::to_string(bad * 512) + "-" + std::to_string(bad * 512 + 512)});
        if (!disk->Ready()) GTEST_SKIP() << "cannot mount through FUSE here";
        TemporaryFolder output;
        const ProgramResult result = RunProgram(
            {CliPath(), "scan", disk->Path(), "--json", "--quiet", "--recover-to", output.Path()},
            environment);
        // Losing metadata alone still exits 0, but the single bad sector must be reported.
        EXPECT_EQ(result.exitStatus, 0) << result.standardError;
        EXPECT_NE(result.standardError.find(": 1 sectors of '" + disk->Path() +
                                            "' could not be read; the scan went on past them"),
                  std::string::npos)
            << result.standardError;
        Listing listed;
        for (const nlohmann::json& line : JsonLinesOf(result.standardOutput)) {
            if (line.contains("name")) listed.emplace(keyOf(line), ReadWholeFile(line["output"]));
        }
        // Multimaps compare equal only with the same keys and bytes, whatever order the scan
        // listed them in.
        EXPECT_EQ(listed, expected);
    }
}

TEST_F(FailingDiskImageTest, AnUnreadableBootSectorIsSaidBeforeAQuickScan) {
    WriteWholeFile(imagePath_, ReadWholeFile(FixturePath("fat16-deleted.img")));
    // Only sector 0, the boot sector, fails.
    const auto disk = Serve({"--eio", "0-512"});
    if (!disk->Ready()) GTEST_SKIP() << "cannot mount through FUSE here";
    TemporaryFolder dataHome;
    const ProgramResult result = RunProgram({CliPath(), "scan", disk->Path(), "--quick", "--quiet"},
                                            {{"XDG_DATA_HOME", dataHome.Path()}});
    // A quick scan cannot go on without the boot sector: it exits 3 and points the user to a deep
    // scan.
    EXPECT_EQ(result.exitStatus, 3);
    EXPECT_NE(result.standardError.find("the boot sector of '" + disk->Path() +
                                        "' could not be read, so no file system can be "
                                        "recognised in it; a deep scan reads every sector instead"),
              std::string::npos)
        << result.standardError;
}

}  // namespace
}  // namespace korvane::test
