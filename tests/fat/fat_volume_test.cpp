// The FAT helpers together on volumes made by mkfs.fat and mtools, and on a
// real floppy image: geometry, root directory, entries, long names and the
// cluster chains of the files must lead to the files' true contents.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "disk/sector_device.h"
#include "fat/fat_window.h"
#include "fat/long_name_accumulator.h"
#include "layout/fat_directory_entry.h"
#include "layout/fat_directory_sector.h"
#include "layout/fat_entry_times.h"
#include "layout/fat_geometry.h"
#include "support/fixtures.h"
#include "support/program_runner.h"

namespace korvane::fat {
namespace {

// Each test opens an image file as a sector device with Open, which reads sector 0, derives the
// geometry and opens a FatWindow over the FAT, so it must run before any read. OpenVolume then
// reads raw sectors, whole cluster chains followed through that window, and the root directory
// from whichever place its FAT type puts it. FindEntry walks a directory buffer in 32-byte
// entries, gathering long-name parts until their short entry. The expected figures are compared
// against fixture images built by mkfs.fat and mtools, and against a floppy image unpacked at test
// time.
struct OpenVolume {
    disk::SectorDevice device;
    FatGeometry geometry;
    FatWindow window;

    std::vector<std::uint8_t> ReadSectors(std::uint64_t first, std::uint32_t count) {
        // The vector starts zero-filled and read failures surface only through the expectation, so
        // callers always get count * bytesPerSector bytes back.
        std::vector<std::uint8_t> bytes(std::size_t{count} * geometry.bytesPerSector);
        std::uint32_t read = 0;
        EXPECT_EQ(
            disk::ReadSectors(count, device, bytes.data(), first, geometry.bytesPerSector, read),
            0);
        return bytes;
    }

    // The bytes of a directory or file by its chain, cut to size when given.
    std::vector<std::uint8_t> ReadChain(std::uint32_t cluster, std::optional<std::uint32_t> size) {
        std::vector<std::uint8_t> bytes;
        // A cluster below 2 ends the walk, and the guard caps a looping chain at 10000 clusters.
        for (int guard = 0; cluster >= 2 && guard < 10000; ++guard) {
            const std::vector<std::uint8_t> data =
                ReadSectors(geometry.ClusterFirstSector(cluster), geometry.sectorsPerCluster);
            bytes.insert(bytes.end(), data.begin(), data.end());
            // Breaking here, before NextCluster, avoids a FAT lookup for a cluster the caller does
            // not need.
            if (size && bytes.size() >= *size) break;
            std::uint32_t next = 0;
            EXPECT_EQ(window.NextCluster(cluster, next), 0);
            // A cluster that links to itself would otherwise repeat until the guard ran out.
            if (next == cluster) break;
            cluster = next;
        }
        // Resize also pads with zeros when the chain ended early, so a short chain shows up as
        // wrong content rather than a wrong length.
        if (size) bytes.resize(*size);
        return bytes;
    }

    std::vector<std::uint8_t> RootDirectory() {
        // A FAT32 root is an ordinary cluster chain, while a FAT12/16 root is a fixed run of
        // rootDirectorySectors sectors.
        if (geometry.isFat32) return ReadChain(geometry.rootCluster, std::nullopt);
        return ReadSectors(geometry.RootDirectoryFirstSector(), geometry.rootDirectorySectors);
    }
};

std::unique_ptr<OpenVolume> Open(const std::string& path) {
    auto volume = std::make_unique<OpenVolume>();
    EXPECT_EQ(disk::OpenImageDevice(path, volume->device), 0);
    std::vector<std::uint8_t> boot(512);
    std::uint32_t read = 0;
    // The boot sector is read as 512 bytes even on the 4096-byte-sector image, since only its
    // first bytes are needed to derive the geometry.
    EXPECT_EQ(disk::ReadSectors(1, volume->device, boot.data(), 0, 512, read), 0);
    const std::optional<FatGeometry> geometry = FatGeometryFromBootSector(boot, 0);
    EXPECT_TRUE(geometry.has_value());
    // Without a geometry the default one stays in place and the test goes on, its failure already
    // recorded.
    if (geometry) volume->geometry = *geometry;
    EXPECT_EQ(volume->window.Open(volume->device, volume->geometry), 0);
    return volume;
}

// The entry with this raw 11-byte name, and the long name its parts spell.
struct FoundEntry {
    // The span points into the directory buffer given to FindEntry, so it is valid only while that
    // buffer lives.
    std::span<const std::uint8_t> entry;
    // Empty when no long-name parts came right before the entry.
    std::string longName;
};
std::optional<FoundEntry> FindEntry(std::span<const std::uint8_t> directory, std::string_view raw) {
    LongNameAccumulator longName;
    for (std::size_t offset = 0; offset + 32 <= directory.size(); offset += 32) {
        const std::span<const std::uint8_t> entry = directory.subspan(offset);
        // A first byte of zero marks the end of the directory's entries.
        if (entry[0] == 0) break;
        if (!IsValidDirEntry(entry)) {
            // Dropping pending parts here keeps them from being joined to a later, unrelated short
            // entry.
            longName.Clear();
            continue;
        }
        if (IsLongNamePart(entry)) {
            longName.AddPart(entry);
            continue;
        }
        // Every short entry takes the pending name, matched or not, so parts never carry over to
        // the next entry.
        const std::string name = longName.HasPendingParts() ? longName.TakeName() : "";
        // The match is on the raw 8 + 3 bytes, with names padded by spaces, for example "README
        // TXT".
        if (std::string_view(reinterpret_cast<const char*>(entry.data()), 11) == raw) {
            return FoundEntry{entry.first(32), name};
        }
    }
    return std::nullopt;
}

struct GeometryCase {
    const char* image;
    FatType type;
    std::uint32_t bytesPerSector;
    std::uint32_t sectorsPerCluster;
    std::uint32_t rootDirectorySectors;
    std::uint32_t firstDataSector;
    std::uint64_t rootDirectoryFirstSector;
};

// Figures from fsstat of The Sleuth Kit on the same images.
const GeometryCase kFixtureVolumes[] = {
    {"fat12.img", FatType::kFat12, 512, 1, 14, 33, 19},
    {"fat16.img", FatType::kFat16, 512, 4, 32, 100, 68},
    {"fat16-4k.img", FatType::kFat16, 4096, 4, 4, 16, 12},
    {"fat32.img", FatType::kFat32, 512, 1, 0, 1104, 1104},
};

TEST(FatVolume, GeometryFollowsTheBootSector) {
    for (const GeometryCase& c : kFixtureVolumes) {
        const auto volume = Open(test::FixturePath(c.image));
        const FatGeometry& geometry = volume->geometry;
        EXPECT_EQ(geometry.type, c.type) << c.image;
        EXPECT_EQ(geometry.isFat32, c.type == FatType::kFat32) << c.image;
        EXPECT_EQ(geometry.bytesPerSector, c.bytesPerSector) << c.image;
        EXPECT_EQ(geometry.sectorsPerCluster, c.sectorsPerCluster) << c.image;
        EXPECT_EQ(geometry.rootDirectorySectors, c.rootDirectorySectors) << c.image;
        EXPECT_EQ(geometry.firstDataSector, c.firstDataSector) << c.image;
        EXPECT_EQ(geometry.RootDirectoryFirstSector(), c.rootDirectoryFirstSector) << c.image;
        // Cluster 0 is expected to map to the root directory's first sector.
        EXPECT_EQ(geometry.ClusterFirstSector(0), c.rootDirectoryFirstSector) << c.image;
        // Cluster 2 is the first data cluster, so cluster 5 lies 3 clusters further on: on
        // fat16.img that is 100 + 3 * 4 = 112.
        EXPECT_EQ(geometry.ClusterFirstSector(5), c.firstDataSector + 3 * c.sectorsPerCluster)
            << c.image;
    }
}

TEST(FatVolume, VolumeStartShiftsEverySector) {
    const auto volume = Open(test::FixturePath("fat16.img"));
    std::vector<std::uint8_t> boot = volume->ReadSectors(0, 1);
    const std::optional<FatGeometry> shifted = FatGeometryFromBootSector(boot, 2048);
    ASSERT_TRUE(shifted);
    // The volume start is added to every sector, for example the FAT at reserved sector 4 becomes
    // 2052.
    EXPECT_EQ(shifted->firstFatSector, 2048u + 4);
    EXPECT_EQ(shifted->RootDirectoryFirstSector(), 2048u + 68);
    EXPECT_EQ(shifted->ClusterFirstSector(2), 2048u + 100);
}

TEST(FatVolume, UnusableBootSectorsGiveNoGeometry) {
    std::vector<std::uint8_t> boot(512);
    EXPECT_FALSE(FatGeometryFromBootSector(boot, 0)) << "0 bytes per sector";
    // Bytes 11 and 12 hold bytes per sector, little-endian: 0x0200 is 512.
    boot[11] = 0x00;
    boot[12] = 0x02;
    EXPECT_FALSE(FatGeometryFromBootSector(boot, 0)) << "0 sectors per cluster";
    // One sector per cluster with a valid sector size is enough to yield a geometry here.
    boot[13] = 1;
    EXPECT_TRUE(FatGeometryFromBootSector(boot, 0));
    // A buffer shorter than a sector gives no geometry.
    EXPECT_FALSE(FatGeometryFromBootSector(std::span(boot).first(100), 0));
}

TEST(FatVolume, ChainsLeadToTheFilesContents) {
    for (const GeometryCase& c : kFixtureVolumes) {
        SCOPED_TRACE(c.image);
        const auto volume = Open(test::FixturePath(c.image));
        const std::vector<std::uint8_t> root = volume->RootDirectory();

        const auto readme = FindEntry(root, "README  TXT");
        ASSERT_TRUE(readme);
        // ShortName joins the 8 + 3 parts with a dot and gives them in lowercase.
        EXPECT_EQ(ShortName(readme->entry, false), "readme.txt");
        const std::vector<std::uint8_t> text =
            volume->ReadChain(EntryFirstCluster(readme->entry), EntryFileSize(readme->entry));
        EXPECT_EQ(std::string(text.begin(), text.end()), "Korvane test volume.\n");

        const auto notes = FindEntry(root, "MEETIN~1TXT");
        ASSERT_TRUE(notes);
        // The long name comes from the parts stored before the "~1" alias entry.
        EXPECT_EQ(notes->longName, "Meeting notes 2026.txt");

        const auto folder = FindEntry(root, "DCIM       ");
        ASSERT_TRUE(folder);
        const std::vector<std::uint8_t> dcim =
            volume->ReadChain(EntryFirstCluster(folder->entry), std::nullopt);
        // A subfolder's first cluster must open with its "." and ".." entries.
        EXPECT_TRUE(IsDotPair(dcim));
        const auto photo = FindEntry(dcim, "PHOTO   JPG");
        ASSERT_TRUE(photo);
        ASSERT_EQ(EntryFileSize(photo->entry), 3000u);
        const std::vector<std::uint8_t> data =
            volume->ReadChain(EntryFirstCluster(photo->entry), 3000);
        EXPECT_EQ(std::count(data.begin(), data.end(), 'k'), 3000);

        // mcopy -m kept the times of the source files.
        platform::SystemTime written;
        ASSERT_TRUE(platform::FileTimeToSystemTime(WriteTime(readme->entry), written));
        EXPECT_EQ(written.year, 2026);
        EXPECT_EQ(written.month, 3);
        EXPECT_EQ(written.day, 14);
    }
}

TEST(FatVolume, RootDirectorySectorsAreDirectorySectors) {
    for (const GeometryCase& c : kFixtureVolumes) {
        const auto volume = Open(test::FixturePath(c.image));
        const std::vector<std::uint8_t> root = volume->RootDirectory();
        // Only the first sector is checked: 512 bytes, or 4096 on the 4k image.
        EXPECT_TRUE(IsDirectorySector(std::span(root).first(c.bytesPerSector))) << c.image;
    }
}

// A 1.44 MB floppy made on another system: 14 root directory sectors.
TEST(FatVolume, RealFloppyFilesAreFoundAndRead) {
    const std::string archive = "/work/shared/testdata/dftt05-fat12-daylight/daylight.dd.gz";
    // The test is skipped rather than failed when the archive is not present.
    if (!std::filesystem::exists(archive)) GTEST_SKIP() << "no third-party test data here";
    const test::ProgramResult unpacked = test::RunProgram({"/bin/gzip", "-dc", archive});
    ASSERT_EQ(unpacked.exitStatus, 0);
    test::TemporaryFolder folder;
    const std::string image = folder.Join("daylight.dd");
    // The unpacked image goes to a file because Open takes a path.
    test::WriteWholeFile(image, std::vector<std::uint8_t>(unpacked.standardOutput.begin(),
                                                          unpacked.standardOutput.end()));
    const auto volume = Open(image);
    EXPECT_EQ(volume->geometry.type, FatType::kFat12);
    EXPECT_EQ(volume->geometry.rootDirectorySectors, 14u);
    const std::vector<std::uint8_t> root = volume->RootDirectory();
    const struct {
        const char* raw;
        const char* content;
        int writtenHour;
        int writtenSecond;
    } files[] = {{"WINTER  TXT", "\"2PM\"", 14, 2}, {"SUMMER  TXT", "\"3PM\"", 15, 4}};
    for (const auto& file : files) {
        const auto found = FindEntry(root, file.raw);
        ASSERT_TRUE(found) << file.raw;
        const std::vector<std::uint8_t> data =
            volume->ReadChain(EntryFirstCluster(found->entry), EntryFileSize(found->entry));
        // Only the first five bytes, the quoted time text, are compared.
        EXPECT_EQ(std::string(data.begin(), data.begin() + 5), file.content);
        platform::SystemTime written;
        ASSERT_TRUE(platform::FileTimeToSystemTime(WriteTime(found->entry), written));
        // FAT write times keep seconds in 2-second steps, so the expected seconds are even.
        EXPECT_EQ(written.hour, file.writtenHour);
        EXPECT_EQ(written.second, file.writtenSecond);
    }
}

}  // namespace
}  // namespace korvane::fat
