// The real platform code on real block devices: the partitioned fixture
// attached as a loop device, listed by `disks` and imaged by `image`.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <thread>

#include "support/fixtures.h"
#include "support/program_runner.h"

namespace korvane::test {
namespace {

namespace fs = std::filesystem;

// Absolute tool paths, checked with fs::exists before the constructor runs them.
constexpr const char* kLosetup = "/usr/sbin/losetup";
constexpr const char* kPartx = "/usr/bin/partx";

// Once partitions are scanned, the first shows as a child sysfs entry such as loop0/loop0p1; only
// that first one is checked.
bool HasPartitions(const std::string& loopName) {
    return fs::exists("/sys/class/block/" + loopName + "/" + loopName + "p1");
}

// Attaches an image with its partitions and detaches exactly that device
// again; Why() says what stood in the way when it could not.
class LoopDevice {
public:
    // Each step that fails sets why_ and returns, so an empty Why() means the device is attached
    // and its partitions are visible.
    explicit LoopDevice(const std::string& image) {
        if (::geteuid() != 0) {
            why_ = "loop devices need root";
            return;
        }
        if (!fs::exists(kLosetup) || !fs::exists(kPartx)) {
            why_ = "losetup and partx (util-linux) are not installed";
            return;
        }
        // -P asks for a partition scan, -f takes the first free device and --show prints its path,
        // kept from the first line of output.
        const ProgramResult attached = RunProgram({kLosetup, "-P", "-f", "--show", image});
        if (attached.exitStatus != 0) {
            why_ = "losetup -P is not possible here: " + attached.standardError;
            return;
        }
        device_ = attached.standardOutput.substr(0, attached.standardOutput.find('\n'));
        const std::string name = fs::path(device_).filename();
        // Polls up to 20 times 50 ms, one second in all, for the partitions to appear.
        for (int i = 0; i < 20 && !HasPartitions(name); ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        // Where the kernel does not scan the table itself, partx adds the
        // partitions.
        if (!HasPartitions(name)) RunProgram({kPartx, "-a", device_});
        // device_ stays set here, so the destructor still detaches the device.
        if (!HasPartitions(name)) why_ = "the partitions of " + device_ + " do not appear";
    }
    // Runs only once a device was attached; partition entries are removed with partx before
    // losetup detaches the device.
    ~LoopDevice() {
        if (device_.empty()) return;
        RunProgram({kPartx, "-d", device_});
        RunProgram({kLosetup, "-d", device_});
    }
    const std::string& Device() const { return device_; }
    const std::string& Why() const { return why_; }

private:
    std::string device_;
    std::string why_;
};

TEST(LoopDevice, DisksListsItsPartitionsAndImageCopiesOne) {
    TemporaryFolder folder;
    const std::string image = folder.Join("disk.img");
    fs::copy_file(FixturePath("mbr-disk.img"), image);
    LoopDevice loop(image);
    if (!loop.Why().empty()) GTEST_SKIP() << loop.Why();

    const ProgramResult listing = RunProgram({CliPath(), "disks", "--json"});
    ASSERT_EQ(listing.exitStatus, 0) << listing.standardError;
    std::vector<nlohmann::json> rows;
    std::size_t start = 0;
    for (std::size_t end; (end = listing.standardOutput.find('\n', start)) != std::string::npos;
         start = end + 1) {
        nlohmann::json row = nlohmann::json::parse(listing.standardOutput.substr(start, end - start));
        // Keeps only rows whose device path begins with the loop device's path.
        if (row["device"].get<std::string>().starts_with(loop.Device())) rows.push_back(row);
    }
    // The fixture's three partitions are expected after filtering, in table order.
    ASSERT_EQ(rows.size(), 3u) << listing.standardOutput;
    EXPECT_EQ(rows[0]["filesystem"], "FAT");
    EXPECT_EQ(rows[0]["label"], "KORVANE");
    EXPECT_EQ(rows[0]["firstSector"], 2048);
    EXPECT_EQ(rows[0]["sectorCount"], 32768);
    EXPECT_EQ(rows[1]["filesystem"], "ext4");
    EXPECT_EQ(rows[1]["fsCode"], 0x83);
    EXPECT_EQ(rows[2]["filesystem"], "NTFS");
    EXPECT_EQ(rows[2]["firstSector"], 53248);
    // The rows of one disk are expected to be numbered consecutively.
    EXPECT_EQ(rows[1]["row"].get<int>(), rows[0]["row"].get<int>() + 1);

    const std::string copy = folder.Join("fat.img");
    // The row number from the listing forms "part:N", and the copy must match sectors 2048 to
    // 34815 of the backing file.
    const ProgramResult imaged = RunProgram(
        {CliPath(), "image", "--quiet", "part:" + rows[0]["row"].dump(), copy});
    ASSERT_EQ(imaged.exitStatus, 0) << imaged.standardError;
    const std::vector<std::uint8_t> disk = ReadWholeFile(image);
    EXPECT_EQ(ReadWholeFile(copy),
              std::vector<std::uint8_t>(disk.begin() + 2048 * 512, disk.begin() + 34816 * 512));

    // An image of the whole loop device cannot be written into its own
    // backing file.
    const ProgramResult ontoItself = RunProgram(
        {CliPath(), "image", "--quiet", "disk:" + rows[0]["disk"].dump(), image});
    // The output is the loop device's own backing file, so the run is refused with status 2 and
    // the file is left unchanged.
    EXPECT_EQ(ontoItself.exitStatus, 2);
    EXPECT_NE(ontoItself.standardError.find("lies on the area being imaged"), std::string::npos);
    EXPECT_EQ(ReadWholeFile(image), disk);
}

}  // namespace
}  // namespace korvane::test
