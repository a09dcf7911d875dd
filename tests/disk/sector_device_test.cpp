/*
 * Tests SectorDevice, opened over an in-memory or faulty reader, an image file, a raw disk or an
 * entry of a fake disk table, together with ReadSectors, which reads a count of sectors at a
 * sector position with a given sector size and reports how many arrived. Reads are checked for
 * bounds, for splitting into 64 KiB requests, for going on after short deliveries and for stopping
 * at a failing or empty request. Sector counts come from the image length, ignoring a partial
 * tail, or from the drive geometry when the length is missing.
 */
#include "disk/sector_device.h"

#include <gtest/gtest.h>

#include "support/fake_disk_tree.h"
#include "support/faulty_block_reader.h"
#include "support/fixtures.h"

namespace korvane::disk {
namespace {

using platform::kErrorInvalidParameter;
using platform::kErrorReadFault;
using platform::kSuccess;

// An image of 100 sectors whose bytes tell their position.
std::vector<std::uint8_t> NumberedSectors(std::size_t sectors, std::size_t extraBytes = 0) {
    // Each byte holds its 512-byte sector number cut to 8 bits; extraBytes adds a partial sector
    // at the end.
    std::vector<std::uint8_t> bytes(sectors * 512 + extraBytes);
    for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<std::uint8_t>(i / 512);
    return bytes;
}

// An opening failure is recorded without stopping the test, and the unopened device is still
// returned.
SectorDevice DeviceOver(std::unique_ptr<platform::BlockReader> reader) {
    SectorDevice device;
    EXPECT_EQ(OpenImageDevice(std::move(reader), device), kSuccess);
    return device;
}

TEST(SectorDevice, ReadsUpToTheLastSectorAndRefusesOnePast) {
    SectorDevice device =
        DeviceOver(std::make_unique<platform::MemoryBlockReader>(NumberedSectors(100)));
    ASSERT_EQ(device.sectorCount, 100u);
    std::vector<std::uint8_t> buffer(1024, 0xEE);
    // read starts non-zero so the checks see ReadSectors set it on each call.
    std::uint32_t read = 99;

    EXPECT_EQ(ReadSectors(1, device, buffer.data(), 99, 512, read), kSuccess);
    EXPECT_EQ(read, 1u);
    EXPECT_EQ(buffer[0], 99);

    std::fill(buffer.begin(), buffer.end(), 0xEE);
    // Sector 100 is one past the end of a 100-sector device; the refusal leaves the buffer alone
    // and reports 0 sectors.
    EXPECT_EQ(ReadSectors(1, device, buffer.data(), 100, 512, read), kErrorInvalidParameter);
    EXPECT_EQ(read, 0u);
    EXPECT_EQ(buffer[0], 0xEE);  // nothing was read
    // Two sectors from 99 would run past the end.
    EXPECT_EQ(ReadSectors(2, device, buffer.data(), 99, 512, read), kErrorInvalidParameter);
    // Counts with the top bit set and positions that would wrap are refused.
    EXPECT_EQ(ReadSectors(0x80000001u, device, buffer.data(), 0, 512, read), kErrorInvalidParameter);
    // The position plus the count would wrap past 64 bits.
    EXPECT_EQ(ReadSectors(2, device, buffer.data(), ~std::uint64_t{0}, 512, read),
              kErrorInvalidParameter);
}

TEST(SectorDevice, PartialLastSectorOfAnImageIsNotCounted) {
    test::TemporaryFolder folder;
    const std::string path = folder.Join("odd.img");
    // Ten full sectors followed by 300 more bytes.
    test::WriteWholeFile(path, NumberedSectors(10, 300));
    SectorDevice device;
    ASSERT_EQ(OpenImageDevice(path, device), kSuccess);
    // The 300-byte tail is not a sector, so sector 10 is out of range.
    EXPECT_EQ(device.sectorCount, 10u);
    std::vector<std::uint8_t> buffer(512);
    std::uint32_t read = 0;
    EXPECT_EQ(ReadSectors(1, device, buffer.data(), 10, 512, read), kErrorInvalidParameter);
}

TEST(SectorDevice, MissingImageGivesTheSystemError) {
    SectorDevice device;
    EXPECT_EQ(OpenImageDevice("/nonexistent/disk.img", device), platform::kErrorFileNotFound);
    EXPECT_FALSE(device.IsOpen());
}

TEST(SectorDevice, SplitsReadsIntoRequestsOf64KiBAndContinuesShortOnes) {
    auto reader = std::make_unique<test::FaultyBlockReader>(NumberedSectors(400));
    test::FaultyBlockReader* observed = reader.get();
    SectorDevice device = DeviceOver(std::move(reader));
    std::vector<std::uint8_t> buffer(300 * 512);
    std::uint32_t read = 0;

    // 300 sectors are 153600 bytes, sent as two full 65536-byte requests and the 22528 left.
    ASSERT_EQ(ReadSectors(300, device, buffer.data(), 0, 512, read), kSuccess);
    EXPECT_EQ(read, 300u);
    EXPECT_EQ(observed->requestSizes,
              (std::vector<std::size_t>{65536, 65536, 22528}));
    EXPECT_EQ(buffer[299 * 512], static_cast<std::uint8_t>(299));

    observed->requestSizes.clear();
    observed->maximumDelivery = 1000;  // every request comes back short
    // Three sectors from 7 are 1536 bytes; the first request delivers 1000, so the second asks for
    // the remaining 536.
    ASSERT_EQ(ReadSectors(3, device, buffer.data(), 7, 512, read), kSuccess);
    EXPECT_EQ(read, 3u);
    EXPECT_EQ(observed->requestSizes, (std::vector<std::size_t>{1536, 536}));
    // Byte 1535 lies in the third sector read, number 9.
    EXPECT_EQ(buffer[1535], 9);
}

TEST(SectorDevice, FailingRequestReportsTheSectorsBeforeIt) {
    auto reader = std::make_unique<test::FaultyBlockReader>(NumberedSectors(400));
    reader->failingByte = 200 * 512;  // inside the second 64 KiB request
    SectorDevice device = DeviceOver(std::move(reader));
    std::vector<std::uint8_t> buffer(300 * 512);
    std::uint32_t read = 0;
    // The first request covers 65536 bytes, 128 sectors, before the one holding the failing byte.
    EXPECT_EQ(ReadSectors(300, device, buffer.data(), 0, 512, read), kErrorReadFault);
    EXPECT_EQ(read, 128u);  // the first request's sectors stay in the buffer
    EXPECT_EQ(buffer[127 * 512], 127);
}

TEST(SectorDevice, ReadThatReturnsNothingIsAReadFault) {
    // The device claims more sectors than its reader holds, as a disk that
    // shrank or was removed would.
    SectorDevice device =
        DeviceOver(std::make_unique<platform::MemoryBlockReader>(NumberedSectors(10)));
    device.sectorCount = 20;
    std::vector<std::uint8_t> buffer(4 * 512);
    std::uint32_t read = 0;
    // The reader delivers sectors 8 and 9 short of the 2048 bytes asked, and the follow-up request
    // for the rest returns nothing, which is a read fault after 2 sectors.
    EXPECT_EQ(ReadSectors(4, device, buffer.data(), 8, 512, read), kErrorReadFault);
    EXPECT_EQ(read, 2u);
}

TEST(SectorDevice, FourKilobyteSectorsAreAddressedBySectorTimes4096) {
    SectorDevice device =
        DeviceOver(std::make_unique<platform::MemoryBlockReader>(NumberedSectors(64)));
    std::vector<std::uint8_t> buffer(4096);
    std::uint32_t read = 0;
    ASSERT_EQ(ReadSectors(1, device, buffer.data(), 3, 4096, read), kSuccess);
    EXPECT_EQ(read, 1u);
    EXPECT_EQ(buffer[0], 24);  // byte 12,288 lies in 512-byte sector 24
}

// A disk whose length query fails, or answers 0.
class GeometryOnlyDisk : public platform::RawDisk {
public:
    explicit GeometryOnlyDisk(platform::Status lengthStatus) : lengthStatus_(lengthStatus) {}
    platform::IoResult ReadAt(std::uint64_t, std::span<std::uint8_t>) override { return {}; }
    platform::Status Size(std::uint64_t& size) override { return size = 0, kSuccess; }
    platform::Status QueryGeometry(platform::DriveGeometry& geometry) override {
        // The geometry's 100, 16 and 63 multiply to the 100800 sectors expected below; the length
        // query answers 0 with the status given.
        geometry = {100, platform::kMediaTypeFixed, 16, 63, 512};
        return kSuccess;
    }
    platform::Status QueryLength(std::uint64_t& bytes) override {
        bytes = 0;
        return lengthStatus_;
    }
    bool IsOnRemovableBus() override { return false; }

private:
    platform::Status lengthStatus_;
};

TEST(SectorDevice, DiskWithoutLengthGetsItsCountFromTheGeometry) {
    // Both a failed length query and a length of 0 with success fall back to the geometry.
    for (const platform::Status lengthStatus : {platform::kErrorNotSupported, kSuccess}) {
        SectorDevice device;
        ASSERT_EQ(OpenDiskDevice(device, std::make_unique<GeometryOnlyDisk>(lengthStatus)), kSuccess);
        EXPECT_EQ(device.sectorCount, 100u * 16 * 63);
    }
}

TEST(SectorDevice, OpensADiskOfTheDiskTable) {
    test::TemporaryFolder folder;
    const std::string image = folder.Join("disk.img");
    test::WriteWholeFile(image, NumberedSectors(64));
    test::FakeDiskTree tree;
    // The 64-sector image is 32768 bytes, so at a 4096-byte logical block size the disk holds 8
    // sectors.
    tree.AddDisk("sda", image, {.logicalBlockSize = 4096});
    test::ScopedDiskTree active(tree);

    SectorDevice device;
    ASSERT_EQ(OpenDiskDevice(device, 0), kSuccess);
    EXPECT_EQ(device.sectorCount, 8u);  // 32 KiB in 4,096-byte sectors
    std::vector<std::uint8_t> buffer(4096);
    std::uint32_t read = 0;
    ASSERT_EQ(ReadSectors(1, device, buffer.data(), 7, 4096, read), kSuccess);
    // Sector 7 at 4096 bytes starts at byte 28672, in 512-byte sector 56.
    EXPECT_EQ(buffer[0], 56);
    SectorDevice missing;
    // Only one disk was added, so index 1 is not found.
    EXPECT_EQ(OpenDiskDevice(missing, 1), platform::kErrorFileNotFound);
}

}  // namespace
}  // namespace korvane::disk
