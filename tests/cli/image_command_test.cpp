/*
 * Runs the CLI's image command end to end against a FakeDiskTree whose disk 0 is the MBR fixture
 * and disk 1 is 4 MiB of random bytes. Each run starts the built binary through RunProgram or
 * RunningProgram with the tree's environment. Tests compare the written file with sector slices of
 * the kept source bytes and read the JSON summary and progress text. They pin the exit statuses
 * seen here: 0 for a finished copy, 1 when the output cannot be written, 2 for a refused source or
 * destination, 3 for unreadable or missing input, and 130 after SIGINT.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <filesystem>
#include <nlohmann/json.hpp>

#include "support/fake_disk_tree.h"
#include "support/fixtures.h"
#include "support/program_runner.h"

namespace korvane::test {
namespace {

namespace fs = std::filesystem;

// Returns count 512-byte sectors starting at sector first, so callers keep first plus count within
// the vector; Slice(mbr_, 2048, 32768) is bytes 1048576 up to 17825792.
std::vector<std::uint8_t> Slice(const std::vector<std::uint8_t>& bytes, std::uint64_t first,
                                std::uint64_t count) {
    return {bytes.begin() + static_cast<std::ptrdiff_t>(first * 512),
            bytes.begin() + static_cast<std::ptrdiff_t>((first + count) * 512)};
}

// "major:minor" of the file system holding a path, as sysfs writes it.
std::string DeviceNumberOf(const std::string& path) {
    struct stat status {};
    // EXPECT rather than ASSERT because gtest's ASSERT macros may only be used in functions
    // returning void.
    EXPECT_EQ(::stat(path.c_str(), &status), 0);
    return std::to_string(::major(status.st_dev)) + ":" + std::to_string(::minor(status.st_dev));
}

// The MBR fixture as disk 0 and random bytes as disk 1.
class ImageCommandTest : public ::testing::Test {
protected:
    ImageCommandTest() {
        mbr_ = ReadWholeFile(FixturePath("mbr-disk.img"));
        mbrPath_ = folder_.Join("mbr.img");
        WriteWholeFile(mbrPath_, mbr_);
        tree_.AddDisk("sda", mbrPath_);
        // sda1 is given sectors 2048 to 34815 (first 2048, 32768 sectors), so sda2 starts right
        // after it at 34816; the tests below rely on these ranges.
        tree_.AddPartition("sda", "sda1", 1, 2048, 32768);
        tree_.AddPartition("sda", "sda2", 2, 34816, 8192);
        tree_.AddPartition("sda", "sda5", 5, 53248, 16384);
        // 4 << 20 bytes is 4 MiB, or 8192 sectors, which bounds every disk:1 range used below.
        random_ = RandomBytes(4 << 20, 3);
        randomPath_ = folder_.Join("random.img");
        WriteWholeFile(randomPath_, random_);
        tree_.AddDisk("sdb", randomPath_);
    }

    // Builds "cli image <options> <source> <output>"; passing options replaces the default
    // --quiet, so a call with {"--json"} also gets progress on standard error.
    ProgramResult Image(const std::string& source, const std::string& output,
                        std::vector<std::string> options = {"--quiet"}) {
        std::vector<std::string> arguments{CliPath(), "image"};
        arguments.insert(arguments.end(), options.begin(), options.end());
        arguments.push_back(source);
        arguments.push_back(output);
        return RunProgram(arguments, tree_.Environment());
    }

    // folder_ holds the backing files of the fake disks, outputs_ the images the tests write.
    TemporaryFolder folder_;
    TemporaryFolder outputs_;
    FakeDiskTree tree_;
    // Kept copies of both disks' bytes, compared with outputs and with the backing files to show
    // the sources stay unchanged.
    std::vector<std::uint8_t> mbr_, random_;
    std::string mbrPath_, randomPath_;
};

TEST_F(ImageCommandTest, ImagesAPartitionRowThatScansLikeItsSource) {
    const std::string output = outputs_.Join("fat.img");
    const ProgramResult result = Image("part:1", output);
    ASSERT_EQ(result.exitStatus, 0) << result.standardError;
    // part:1 must yield exactly sda1's 32768 sectors as the fixture placed them.
    EXPECT_EQ(ReadWholeFile(output), Slice(mbr_, 2048, 32768));
    EXPECT_NE(result.standardOutput.find("copied 32768 sectors"), std::string::npos);

    // Runs probe --json on a source and drops "source", the field expected to differ between the
    // image file and part:1.
    const auto probe = [&](const std::string& source) {
        const ProgramResult run =
            RunProgram({CliPath(), "probe", "--json", source}, tree_.Environment());
        EXPECT_EQ(run.exitStatus, 0) << source << ": " << run.standardError;
        nlohmann::json line = nlohmann::json::parse(run.standardOutput);
        line.erase("source");
        return line;
    };
    const nlohmann::json ofImage = probe(output);
    EXPECT_EQ(ofImage["filesystem"], "FAT16");
    EXPECT_EQ(ofImage, probe("part:1"));
    EXPECT_EQ(ReadWholeFile(mbrPath_), mbr_);  // the source is never written to
}

TEST_F(ImageCommandTest, CopiesExactlyTheRangeOverALargerFile) {
    const std::string output = outputs_.Join("range.img");
    // The output is first filled with 6 MiB of 0xEE; matching exactly 1000 sectors afterwards
    // shows the file is cut to 1000 × 512 = 512000 bytes rather than overwritten in place.
    WriteWholeFile(output, std::vector<std::uint8_t>(6 << 20, 0xEE));
    // disk:1:17:1000 names disk 1 from sector 17 for 1000 sectors.
    const ProgramResult result = Image("disk:1:17:1000", output, {"--json"});
    ASSERT_EQ(result.exitStatus, 0) << result.standardError;
    EXPECT_EQ(ReadWholeFile(output), Slice(random_, 17, 1000));
    const nlohmann::json line = nlohmann::json::parse(result.standardOutput);
    EXPECT_EQ(line["bytesWritten"], 512000);
    EXPECT_EQ(line["result"], "complete");
    EXPECT_EQ(line["sectorCount"], 1000);
    EXPECT_EQ(line["sectorSize"], 512);
    // Without --quiet, progress goes to standard error.
    EXPECT_NE(result.standardError.find("imaging: "), std::string::npos);

    // Imaging the whole 4 MiB disk over the same file replaces its contents with all of random_.
    ASSERT_EQ(Image("disk:1", output).exitStatus, 0);
    EXPECT_EQ(ReadWholeFile(output), random_);
}

TEST_F(ImageCommandTest, RefusesBadSourcesAndDestinations) {
    const std::string output = outputs_.Join("out.img");
    // Each case pairs a source and output with the expected exit status and a fragment of standard
    // error; disk:1:8000:200 would end at sector 8200, past disk 1's 8192 sectors.
    const struct {
        std::string source, output;
        int exitStatus;
        std::string message;
    } cases[] = {
        {randomPath_, output, 2, "is a file"},
        {"part:0", output, 2, "not a source"},
        {"part:9", output, 2, "names no row: the disk enumeration has 4 rows"},
        {"disk:1:8000:200", output, 2, "past the end of disk 1"},
        {"disk:7", output, 3, "No such file or directory"},
        {"disk:1", outputs_.Join("missing/out.img"), 1, "cannot write"},
        // The output would overwrite the source itself.
        {"disk:1", randomPath_, 2, "lies on the area being imaged"},
        {"part:2", mbrPath_, 2, "lies on the area being imaged"},
        {"disk:1", "/dev/full", 1, "No space left on device"},
    };
    for (const auto& c : cases) {
        const ProgramResult result = Image(c.source, c.output);
        EXPECT_EQ(result.exitStatus, c.exitStatus) << c.source << " " << result.standardError;
        EXPECT_NE(result.standardError.find(c.message), std::string::npos)
            << c.source << ": " << result.standardError;
    }
    // Every case fails before out.img exists, and the two aimed at a backing file leave it as it
    // was.
    EXPECT_FALSE(fs::exists(output));
    EXPECT_EQ(ReadWholeFile(randomPath_), random_);
    EXPECT_EQ(ReadWholeFile(mbrPath_), mbr_);

    struct stat status {};
    // Tries common block device paths and checks only the first that exists as a block device;
    // with none present this check is skipped.
    for (const char* device : {"/dev/loop0", "/dev/vda", "/dev/sda", "/dev/nvme0n1"}) {
        if (::stat(device, &status) != 0 || !S_ISBLK(status.st_mode)) continue;
        const ProgramResult result = Image("disk:1", device);
        EXPECT_EQ(result.exitStatus, 2);
        EXPECT_NE(result.standardError.find("is a device"), std::string::npos);
        break;
    }
}

TEST_F(ImageCommandTest, RefusesAnOutputOnThePartitionBeingImaged) {
    // The output folder's file system is made to sit on sda1 (and on a
    // mapped device built from sda5).
    tree_.SetAttribute("sda1", "dev", DeviceNumberOf(outputs_.Path()));
    // part:1 and disk:0 both cover sda1, and disk:0:30000:10000 spans sectors 30000 to 39999,
    // overlapping sda1's last sectors up to 34815, so all three are refused.
    const std::string output = outputs_.Join("out.img");
    for (const std::string source : {"part:1", "disk:0", "disk:0:30000:10000"}) {
        const ProgramResult result = Image(source, output);
        EXPECT_EQ(result.exitStatus, 2) << source;
        EXPECT_NE(result.standardError.find("lies on the area being imaged"), std::string::npos)
            << source << ": " << result.standardError;
    }
    // Other stretches of the same disk may be imaged there.
    EXPECT_EQ(Image("part:2", output).exitStatus, 0);
    // Sectors 0 to 2047 end just before sda1, so like part:2 this range does not touch the
    // output's file system.
    EXPECT_EQ(Image("disk:0:0:2048", output).exitStatus, 0);
}

TEST_F(ImageCommandTest, RefusesAnOutputOnAMappedDeviceBuiltFromTheImagedPartition) {
    // A 4096-byte backing file for dm-0, whose dev attribute puts the output folder on it and
    // whose slaves entry names sda5.
    const std::string mapped = folder_.Join("mapped.img");
    WriteWholeFile(mapped, std::vector<std::uint8_t>(4096));
    tree_.AddDisk("dm-0", mapped);
    tree_.SetAttribute("dm-0", "dev", DeviceNumberOf(outputs_.Path()));
    tree_.SetAttribute("dm-0", "slaves/sda5", "");
    // dm-0 now comes first in the disk table: sda is disk 1.
    EXPECT_EQ(Image("disk:1:53248:16384", outputs_.Join("out.img")).exitStatus, 2);
    EXPECT_EQ(Image("disk:1:2048:32768", outputs_.Join("out.img")).exitStatus, 0);
}

TEST(ImageCommand, UnreadableSectorsExitWith3AndAreListed) {
    // A disk node that leads to a folder opens, has a size, and fails every
    // read.
    TemporaryFolder folder;
    const std::string unreadable = folder.Join("unreadable");
    fs::create_directory(unreadable);
    struct stat status {};
    ASSERT_EQ(::stat(unreadable.c_str(), &status), 0);
    // A folder's st_size depends on the file system, so the test runs only where it reaches one
    // sector.
    if (status.st_size < 512) GTEST_SKIP() << "folders here are smaller than a sector";
    const std::string image = folder.Join("disk.img");
    WriteWholeFile(image, std::vector<std::uint8_t>(8192));
    FakeDiskTree tree;
    tree.AddDisk("sda", image);
    // Replaces sda's node under KORVANE_DEV_ROOT with a symlink to the folder, so reads through it
    // fail.
    const std::string node = tree.Environment().at("KORVANE_DEV_ROOT") + "/sda";
    fs::remove(node);
    fs::create_directory_symlink(unreadable, node);

    const std::string output = folder.Join("out.img");
    const ProgramResult result =
        RunProgram({CliPath(), "image", "--quiet", "disk:0:1:2", output}, tree.Environment());
    EXPECT_EQ(result.exitStatus, 3);
    EXPECT_NE(
        result.standardError.find("2 sectors (1.00 KB) in 1 areas of 'disk:0:1:2' could not be "
                                  "read; they are zeros in '" +
                                  output + "', listed as '-' in '" + output + ".map'"),
        std::string::npos)
        << result.standardError;
    EXPECT_EQ(ReadWholeFile(output), std::vector<std::uint8_t>(1024, 0));
    const std::vector<std::uint8_t> map = ReadWholeFile(output + ".map");
    // The map line gives offset 0 and length 0x400 in the output, the 1024 zeroed bytes, marked
    // '-'.
    EXPECT_NE(std::string(map.begin(), map.end()).find("0x00000000  0x00000400  -\n"),
              std::string::npos);
}

TEST(ImageCommand, RefusesImagesTooLargeForAFatDestination) {
    // A 5 GiB disk (sparse), and a destination whose device holds FAT32 or
    // FAT16.
    TemporaryFolder folder;
    const std::string large = folder.Join("large.img");
    WriteWholeFile(large, {});
    // Resizing an empty file makes a 5 GiB file without writing its bytes.
    fs::resize_file(large, 5ull << 30);
    // 8388608 sectors are 8388608 × 512 = 4294967296 bytes, one more than a FAT32 file can hold;
    // 6291456 sectors are 3 GiB, over the 2 GiB in the FAT16 message.
    const struct {
        const char* destination;
        const char* source;
        const char* message;
    } cases[] = {
        {"fat32.img", "disk:0", "FAT32 volume, which cannot hold a file of 4 GiB"},
        {"fat32.img", "disk:0:0:8388608", "FAT32 volume"},  // exactly 4 GiB
        {"fat16.img", "disk:0:0:6291456", "FAT volume, which cannot hold more than 2 GiB"},
    };
    for (const auto& c : cases) {
        // A fresh tree per case, with sdb's dev set to the folder's device number so the output
        // appears to sit on that fixture's FAT volume.
        FakeDiskTree tree;
        tree.AddDisk("sda", large);
        tree.AddDisk("sdb", FixturePath(c.destination));
        tree.SetAttribute("sdb", "dev", DeviceNumberOf(folder.Path()));
        const ProgramResult result = RunProgram(
            {CliPath(), "image", "--quiet", c.source, folder.Join("out.img")}, tree.Environment());
        EXPECT_EQ(result.exitStatus, 2) << c.source;
        EXPECT_NE(result.standardError.find(c.message), std::string::npos)
            << c.source << ": " << result.standardError;
    }
}

TEST_F(ImageCommandTest, RefusesADestinationWithoutEnoughSpace) {
    if (::geteuid() != 0) GTEST_SKIP() << "mounting a small tmpfs needs root";
    TemporaryFolder mountPoint;
    if (::mount("korvane-test", mountPoint.Path().c_str(), "tmpfs", 0, "size=1m") != 0) {
        GTEST_SKIP() << "cannot mount a tmpfs here: " << std::strerror(errno);
    }
    // 4096 sectors are 2 MiB, more than the 1 MiB tmpfs holds, while 1000 sectors, 512000 bytes,
    // fit; both runs finish before the unmount and the checks.
    const ProgramResult tooLarge = Image("disk:1:0:4096", mountPoint.Join("out.img"));
    const ProgramResult fits = Image("disk:1:0:1000", mountPoint.Join("small.img"));
    ::umount(mountPoint.Path().c_str());
    EXPECT_EQ(tooLarge.exitStatus, 2);
    EXPECT_NE(tooLarge.standardError.find("not enough free space"), std::string::npos)
        << tooLarge.standardError;
    EXPECT_EQ(fits.exitStatus, 0) << fits.standardError;
}

TEST_F(ImageCommandTest, CtrlCStopsTheCopyAndKeepsWhatWasCopied) {
    // The image goes into a pipe the test drains, so that the copy waits
    // for it and the stop lands mid-copy.
    const std::string pipe = outputs_.Join("image.fifo");
    // Opening a FIFO for reading blocks until the program opens it for writing, and the program's
    // writes block while the pipe is full, so the copy advances only as the test reads.
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    RunningProgram program({CliPath(), "image", "--json", "disk:1", pipe}, tree_.Environment());
    const int reader = ::open(pipe.c_str(), O_RDONLY);
    ASSERT_GE(reader, 0);
    std::vector<std::uint8_t> received;
    // Reads until limit bytes have arrived, or until read returns 0 at end of file or -1 on error.
    const auto receive = [&](std::size_t limit) {
        std::vector<std::uint8_t> buffer(65536);
        while (received.size() < limit) {
            const ssize_t count = ::read(reader, buffer.data(), buffer.size());
            if (count <= 0) return;
            received.insert(received.end(), buffer.begin(), buffer.begin() + count);
        }
    };
    // Taking 196608 bytes before SIGINT places the stop after some data but well before the 4 MiB
    // end.
    receive(3 * 65536);
    program.Signal(SIGINT);
    ASSERT_TRUE(program.WaitForError("stopping"));
    // After "stopping" appears, the rest is drained to end of file so received holds every byte
    // the program wrote.
    receive(SIZE_MAX);
    ::close(reader);
    const ProgramResult result = program.Finish();

    // 130 is 128 plus SIGINT's number 2, the shell convention for a stop by Ctrl-C.
    EXPECT_EQ(result.exitStatus, 130) << result.standardError;
    const nlohmann::json line = nlohmann::json::parse(result.standardOutput);
    EXPECT_EQ(line["result"], "stopped");
    EXPECT_EQ(line["bytesWritten"], received.size());
    EXPECT_LT(received.size(), random_.size());
    // The kept bytes must be an exact prefix of disk 1.
    EXPECT_EQ(received, std::vector<std::uint8_t>(random_.begin(), random_.begin() + received.size()));
    EXPECT_NE(result.standardError.find("keeps the first " + std::to_string(received.size())),
              std::string::npos)
        << result.standardError;
}

}  // namespace
}  // namespace korvane::test
