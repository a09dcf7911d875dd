/*
 * Tests the engine factory. ChooseEngine maps a file-system kind and a scan mode to an
 * EngineChoice, which holds a class name and a constructor. CreateImageEngine and
 * CreateVolumeEngine read a probe from the start of an image file or a disk range, recognise the
 * file system in it, and build the engine that ChooseEngine picks. ReadImageProbe and
 * ReadAreaProbe fill the AreaProbe that this recognition reads. Volume cases look disks up in a
 * FakeDiskTree, which a ScopedDiskTree makes active for its scope.
 */
#include "app/engine_factory.h"

#include <gtest/gtest.h>

#include "engine/fast_ext_recovery.h"
#include "fat/fast_fat_recovery.h"
#include "ntfs/fast_ntfs_recovery.h"
#include "support/engine_test_support.h"
#include "support/fake_disk_tree.h"
#include "support/faulty_block_reader.h"
#include "support/fixtures.h"

namespace korvane::app {

using engine::CFastExtRecovery;
namespace {

// Quick mode picks the fast engine for each recognised kind. Deep mode gives the professional
// engine for every kind in the loop, kNone included.
TEST(EngineFactory, ChoosesByFileSystemAndMode) {
    EXPECT_STREQ(ChooseEngine(layout::FileSystemKind::kExt, ScanMode::kQuick).className,
                 "CFastExtRecovery");
    EXPECT_STREQ(ChooseEngine(layout::FileSystemKind::kNtfs, ScanMode::kQuick).className,
                 "CFastNtfsRecovery");
    EXPECT_STREQ(ChooseEngine(layout::FileSystemKind::kFat, ScanMode::kQuick).className,
                 "CFastFatRecovery");
    EXPECT_STREQ(ChooseEngine(layout::FileSystemKind::kExfat, ScanMode::kQuick).className,
                 "CFastExFatRecovery");
    for (const layout::FileSystemKind kind :
         {layout::FileSystemKind::kNtfs, layout::FileSystemKind::kFat,
          layout::FileSystemKind::kExfat, layout::FileSystemKind::kExt,
          layout::FileSystemKind::kNone}) {
        const EngineChoice quick = ChooseEngine(kind, ScanMode::kQuick);
        // The class name and the constructor are null together, so a caller may test either one to
        // learn whether an engine exists.
        EXPECT_EQ(quick.className == nullptr, quick.construct == nullptr);
        // Any readable area can be swept.
        const EngineChoice deep = ChooseEngine(kind, ScanMode::kDeep);
        EXPECT_STREQ(deep.className, "CProfessionalRecovery");
        EXPECT_NE(deep.construct, nullptr);
    }
    // An unrecognised area has no quick engine, so a quick scan of it gets nothing.
    EXPECT_EQ(ChooseEngine(layout::FileSystemKind::kNone, ScanMode::kQuick).className, nullptr);
}

TEST(EngineFactory, ImageEnginesForEachKindAndMode) {
    const struct {
        const char* fixture;
        layout::FileSystemKind kind;
    } cases[] = {
        {"ext4.img", layout::FileSystemKind::kExt},     {"fat12.img", layout::FileSystemKind::kFat},
        {"fat32.img", layout::FileSystemKind::kFat},    {"ntfs.img", layout::FileSystemKind::kNtfs},
        {"ntfs-4k.img", layout::FileSystemKind::kNtfs},
        {"exfat-deleted.img", layout::FileSystemKind::kExfat},
    };
    for (const auto& c : cases) {
        for (const ScanMode mode : {ScanMode::kQuick, ScanMode::kDeep}) {
            const auto engine =
                CreateImageEngine(test::FixturePath(c.fixture), 1, mode, test::TestScanLog());
            // For each fixture the factory builds an engine exactly when ChooseEngine offers a
            // constructor for that kind and mode, so the two cannot disagree.
            EXPECT_EQ(engine != nullptr, ChooseEngine(c.kind, mode).construct != nullptr)
                << c.fixture << " mode " << static_cast<int>(mode);
        }
    }
    const auto ext =
        CreateImageEngine(test::FixturePath("ext4.img"), 1, ScanMode::kQuick, test::TestScanLog());
    ASSERT_NE(ext, nullptr);
    // The dynamic_cast checks the concrete class behind the pointer, not just that some engine
    // came back.
    EXPECT_NE(dynamic_cast<CFastExtRecovery*>(ext.get()), nullptr);
    const auto ntfs = CreateImageEngine(test::FixturePath("ntfs-4k.img"), 1, ScanMode::kQuick,
                                        test::TestScanLog());
    EXPECT_NE(dynamic_cast<ntfs::CFastNtfsRecovery*>(ntfs.get()), nullptr);
    const auto fat = CreateImageEngine(test::FixturePath("fat16-4k.img"), 1, ScanMode::kQuick,
                                       test::TestScanLog());
    ASSERT_NE(dynamic_cast<fat::CFastFatRecovery*>(fat.get()), nullptr);
    // The fat16-4k fixture has 4096-byte sectors, and the engine's geometry carries them, so the
    // sector size comes from the image rather than a fixed 512.
    EXPECT_EQ(dynamic_cast<fat::CFastFatRecovery*>(fat.get())->Geometry().bytesPerSector, 4096u);
}

TEST(EngineFactory, NoEngineForMissingOrShortSources) {
    // A missing file yields a null engine in both modes.
    EXPECT_EQ(CreateImageEngine("/nonexistent/disk.img", 1, ScanMode::kQuick, test::TestScanLog()),
              nullptr);
    EXPECT_EQ(CreateImageEngine("/nonexistent/disk.img", 1, ScanMode::kDeep, test::TestScanLog()),
              nullptr);

    // An ext image cut below 16 KiB is recognisable, but the probe falls
    // short, so the factory refuses it.
    test::TemporaryFolder folder;
    std::vector<std::uint8_t> start = test::ReadWholeFile(test::FixturePath("ext4.img"));
    // 16383 is one byte short of 16 KiB (16384 bytes).
    start.resize(16383);
    const std::string shortImage = folder.Join("short.img");
    test::WriteWholeFile(shortImage, start);
    EXPECT_EQ(CreateImageEngine(shortImage, 1, ScanMode::kQuick, test::TestScanLog()), nullptr);
    AreaProbe probe;
    // The short read is reported as kErrorHandleEof, but the probe still records all 16383 bytes
    // that were read.
    EXPECT_EQ(ReadImageProbe(shortImage, probe), platform::kErrorHandleEof);
    EXPECT_EQ(probe.bytesRead, 16383u);

    // At exactly 16384 bytes the probe is complete and an engine is built, so the limit includes
    // its end.
    start.resize(16384);
    test::WriteWholeFile(shortImage, start);
    EXPECT_NE(CreateImageEngine(shortImage, 1, ScanMode::kQuick, test::TestScanLog()), nullptr);
}

TEST(EngineFactory, TheProbeGoesOnPastBadSectorsAmongTheFirst) {
    const std::vector<std::uint8_t> image = test::ReadWholeFile(test::FixturePath("fat16.img"));
    const struct {
        const char* name;
        std::vector<std::uint64_t> badSectors;
        layout::FileSystemKind recognised;
        bool bootSectorUnreadable;
    } cases[] = {
        {"none", {}, layout::FileSystemKind::kFat, false},
        {"sector 3", {3}, layout::FileSystemKind::kFat, false},
        {"sectors 3 and 31", {3, 31}, layout::FileSystemKind::kFat, false},
        {"the boot sector", {0}, layout::FileSystemKind::kNone, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        test::FaultyBlockReader reader(image);
        for (const std::uint64_t sector : c.badSectors) {
            // A bad sector n covers the byte range [n*512, n*512+512); sector 3, for example, is
            // bytes 1536 to 2047.
            reader.badRanges.push_back({sector * 512, sector * 512 + 512});
        }
        AreaProbe probe;
        // ReadAreaProbe returns 0 even with bad sectors, because it reads on past them until the
        // full kProbeBytes are counted.
        ASSERT_EQ(ReadAreaProbe(reader, 0, probe), 0);
        EXPECT_EQ(probe.bytesRead, layout::kProbeBytes);
        std::vector<std::uint64_t> badOffsets;
        for (const std::uint64_t sector : c.badSectors) badOffsets.push_back(sector * 512);
        // Each unreadable sector is listed by its byte offset, in ascending order.
        EXPECT_EQ(probe.unreadableOffsets, badOffsets);
        EXPECT_EQ(probe.bootSectorUnreadable, c.bootSectorUnreadable);
        // Only the loss of sector 0 makes the FAT unrecognisable, and only that case sets
        // bootSectorUnreadable.
        EXPECT_EQ(layout::RecognizeFileSystem(probe.bytes), c.recognised);
        std::vector<std::uint8_t> expected(image.begin(), image.begin() + layout::kProbeBytes);
        for (const std::uint64_t sector : c.badSectors) {
            // Unreadable sectors come back zero-filled, and every other byte matches the image.
            std::fill_n(expected.begin() + static_cast<std::ptrdiff_t>(sector * 512), 512, 0);
        }
        EXPECT_EQ(probe.bytes, expected);
    }
}

TEST(EngineFactory, VolumeEnginesReadTheAreaAtItsFirstSector) {
    // A disk with 1 MiB of zeros and then the ext volume.
    test::TemporaryFolder folder;
    // 1 << 20 is 1,048,576 zero bytes, which is 2048 sectors of 512 bytes, so the volume starts at
    // sector 2048, as AddPartition says.
    std::vector<std::uint8_t> disk(1 << 20);
    const std::vector<std::uint8_t> volume = test::ReadWholeFile(test::FixturePath("ext4.img"));
    disk.insert(disk.end(), volume.begin(), volume.end());
    const std::string diskImage = folder.Join("disk.img");
    test::WriteWholeFile(diskImage, disk);
    test::FakeDiskTree tree;
    tree.AddDisk("sda", diskImage);
    tree.AddPartition("sda", "sda1", 1, 2048, volume.size() / 512);
    // While active is in scope, disk lookups see only this fake tree, in which sda is disk 0.
    test::ScopedDiskTree active(tree);

    // Disk 0, from sector 2048, for the volume's length in 512-byte sectors.
    const auto engine =
        CreateVolumeEngine(0, 2048, volume.size() / 512, 1, ScanMode::kQuick, test::TestScanLog());
    ASSERT_NE(engine, nullptr);
    EXPECT_NE(dynamic_cast<CFastExtRecovery*>(engine.get()), nullptr);
    // The placeholder scans to an empty result with no allocation map.
    EXPECT_EQ(engine->Scan(""), 0);
    EXPECT_EQ(engine->GetItemCount(), 0u);
    // The nonzero return is how the missing allocation map shows.
    EXPECT_NE(engine->BuildUsageMap(), 0);
    std::uint64_t position = 5, length = 99;
    engine->NextFreeExtent(position, length);
    // NextFreeExtent sets length to 0 whatever was passed in (here 5 and 99), so there is no free
    // extent.
    EXPECT_EQ(length, 0u);

    // Starting at sector 0 puts the 1 MiB of zeros under the probe, so nothing is recognised.
    EXPECT_EQ(CreateVolumeEngine(0, 0, 2048, 1, ScanMode::kQuick, test::TestScanLog()),
              nullptr);  // zeros
    // Disk 1 is not in the tree; the next case starts 8 sectors (4 KiB) before the end, too short
    // for a 16 KiB probe.
    EXPECT_EQ(CreateVolumeEngine(1, 0, 2048, 1, ScanMode::kQuick, test::TestScanLog()),
              nullptr);  // no such disk
    // A range whose first 16 KiB lie past the disk's end.
    EXPECT_EQ(
        CreateVolumeEngine(0, disk.size() / 512 - 8, 8, 1, ScanMode::kQuick, test::TestScanLog()),
        nullptr);
}

// The engine is opened directly against an empty tree, so disk 0 cannot be found.
TEST(EngineFactory, PlaceholderOpenFailsForAMissingDisk) {
    CFastExtRecovery engine;
    test::FakeDiskTree tree;
    test::ScopedDiskTree active(tree);
    EXPECT_EQ(engine.OpenVolume(0, 0, 100, 1), platform::kErrorFileNotFound);
}

}  // namespace
}  // namespace korvane::app
