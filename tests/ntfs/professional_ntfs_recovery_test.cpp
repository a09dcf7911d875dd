// The formatted-volume engine on areas built record by record: what counts
// as a found record, the cluster size it works out, where it places records
// of MFTs it has or has not met, and what hostile records and parent
// chains cannot do to it.
#include "ntfs/professional_ntfs_recovery.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "layout/ntfs_record_builder.h"
#include "ntfs/cluster_estimate.h"
#include "ntfs/ntfs_test_support.h"
#include "ntfs/synthetic_volume.h"
#include "platform/little_endian.h"
#include "results/scan_log.h"
#include "support/engine_test_support.h"
#include "support/faulty_block_reader.h"
#include "support/fixtures.h"

namespace korvane::ntfs {
namespace {

using korvane::test::Copy;
using test::EncodeRuns;
using test::Named;
using test::RecordBuilder;

constexpr std::uint32_t kSector = 512;
constexpr std::uint64_t kMiB = 1024 * 1024;

// Bytes cycle through fill to fill+6, so Text(9, 'a') is "abcdefgab"; different fills let
// recovered copies be told apart.
std::vector<std::uint8_t> Text(std::size_t size, char fill) {
    std::vector<std::uint8_t> bytes(size);
    for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<std::uint8_t>(fill + i % 7);
    return bytes;
}

// An image of the given bytes, opened by a fresh engine with a fresh store;
// records are handed over from the image as the sweep would.
class Area {
public:
    // The order is fixed: scan folder, then image, then store; without a store, ProcessFoundRecord
    // gives kErrorInvalidHandle, as ListingWithoutAStore shows.
    explicit Area(std::vector<std::uint8_t> bytes) : bytes_(std::move(bytes)) {
        path_ = folder_.Join("area.img");
        korvane::test::WriteWholeFile(path_, bytes_);
        engine.SetScanFolder(korvane::test::FreshScanFolder());
        EXPECT_EQ(engine.OpenImage(path_, 1), 0);
        EXPECT_EQ(engine.OpenFormattedStore(""), 0);
    }
    // A reader that fails at one byte of the image instead of the file.
    Area(std::vector<std::uint8_t> bytes, std::uint64_t failingByte) : bytes_(std::move(bytes)) {
        // No file is written in this case; the engine reads through the faulty reader alone.
        auto reader = std::make_unique<korvane::test::FaultyBlockReader>(bytes_);
        reader->failingByte = failingByte;
        engine.SetScanFolder(korvane::test::FreshScanFolder());
        EXPECT_EQ(engine.OpenReader(std::move(reader), 1), 0);
        EXPECT_EQ(engine.OpenFormattedStore(""), 0);
    }

    // The span runs from the sector to the area's end, so a record that spans several sectors
    // arrives whole; each call counts as the kFoundRecords pass.
    platform::Status Feed(std::uint64_t sector) {
        return engine.ProcessFoundRecord(std::span(bytes_).subspan(sector * kSector), sector,
                                         CProfessionalNtfsRecovery::kFoundRecords, 0);
    }
    std::vector<ScanItem> Files() { return korvane::test::AllFiles(engine); }
    std::vector<ScanItem> Root() {
        std::vector<ScanItem> root;
        EXPECT_EQ(engine.ListChildren(nullptr, 0, root), 0);
        return root;
    }

    CProfessionalNtfsRecovery engine;

private:
    korvane::test::TemporaryFolder folder_;
    std::string path_;
    std::vector<std::uint8_t> bytes_;
};

// Bytes land at sector × 512, so a 1 KiB record put at sector 40 fills sectors 40 and 41.
void Put(std::vector<std::uint8_t>& area, std::uint64_t sector,
         const std::vector<std::uint8_t>& bytes) {
    std::copy(bytes.begin(), bytes.end(),
              area.begin() + static_cast<std::ptrdiff_t>(sector * kSector));
}

// A folder record: in use and a directory.
RecordBuilder Folder(std::uint32_t number, std::uint32_t parent, const std::string& name) {
    // Flag 3 is in use (1) plus directory (2); elsewhere 1 marks a live file and 0 a deleted one.
    RecordBuilder record(number, 3);
    record.FileName(parent, name);
    return record;
}

TEST(FormattedNtfsClusters, DefaultsFollowTheAreaSize) {
    struct Case {
        std::uint64_t bytes;
        std::uint32_t sectorSize;
        std::uint32_t expected;
    };
    // With 512-byte sectors the cases give 8 below 8 MiB, 1 up to 512 MiB, 2 at 600 MiB, 4 up to
    // 2048 MiB and 8 from 3000 MiB; 4096-byte sectors give 8 at 56 MiB, 1 at 300 MiB and 2 at 5000
    // MiB.
    for (const Case& c :
         {Case{7 * kMiB, 512, 8}, Case{8 * kMiB, 512, 1}, Case{300 * kMiB, 512, 1},
          Case{512 * kMiB, 512, 1}, Case{600 * kMiB, 512, 2}, Case{1500 * kMiB, 512, 4},
          Case{2048 * kMiB, 512, 4}, Case{3000 * kMiB, 512, 8}, Case{100 * 1024 * kMiB, 512, 8},
          Case{56 * kMiB, 4096, 8}, Case{300 * kMiB, 4096, 1}, Case{5000 * kMiB, 4096, 2}}) {
        // The first argument is a sector count: for example, 300 MiB of 512-byte sectors is
        // 614400.
        EXPECT_EQ(DefaultSectorsPerCluster(c.bytes / c.sectorSize, c.sectorSize), c.expected)
            << c.bytes / kMiB << " MiB of " << c.sectorSize;
    }
    // Even the largest sector count possible still yields 8.
    EXPECT_EQ(DefaultSectorsPerCluster(~std::uint64_t{0}, 4096), 8u);
}

TEST(FormattedNtfsClusters, AnImageStartsWithTheDefaultOfItsSize) {
    korvane::test::TemporaryFolder folder;
    for (const auto& [bytes, expected] :
         {std::pair{300 * kMiB, 1u}, std::pair{100 * 1024 * kMiB, 8u}}) {
        const std::string path = folder.Join("sparse.img");
        { std::ofstream create(path); }
        // resize_file sets the image's size without the test writing its bytes, which all read as
        // zeros.
        std::filesystem::resize_file(path, bytes);
        CProfessionalNtfsRecovery engine;
        ASSERT_EQ(engine.OpenImage(path, 1), 0);
        EXPECT_EQ(engine.SectorsPerCluster(), expected) << bytes / kMiB;
        // A zero-filled image has no boot sector, so no MFT is known at opening.
        EXPECT_TRUE(engine.Mfts().All().empty());
    }
}

TEST(FormattedNtfsClusters, EstimatesComeFromAllocatedSizeAndRunClusters) {
    struct Case {
        std::uint64_t dataSize;  // allocated: rounded up to 4 KiB
        std::uint64_t clusters;
        std::optional<std::uint32_t> expected;
    };
    // 16384 bytes in 4 clusters is 4096 bytes per cluster, which is 8 sectors; in 32 clusters it
    // is 512 bytes, 1 sector; 12288 in 4 clusters is 6 sectors, which is no power of two, and 2^40
    // bytes in one cluster is past any cluster size; neither gives an estimate.
    for (const Case& c : {Case{16384, 4, 8}, Case{16384, 32, 1}, Case{12288, 4, std::nullopt},
                          Case{std::uint64_t{1} << 40, 1, std::nullopt}}) {
        const std::vector<std::uint8_t> record =
            RecordBuilder(40)
                .FileName(5, "a.bin")
                .NonResident(0x80, EncodeRuns({{c.clusters, 100}}), c.dataSize)
                .Build();
        EXPECT_EQ(EstimateSectorsPerCluster(record, kSector), c.expected) << c.dataSize;
    }
    // Resident data has no clusters to divide by.
    EXPECT_EQ(
        EstimateSectorsPerCluster(
            RecordBuilder(40).FileName(5, "a.txt").ResidentData(Text(20, 'a')).Build(), kSector),
        std::nullopt);
    // A record carrying an attribute list gives no estimate, even though its own $DATA, 16384
    // bytes in 4 clusters, would give 8.
    EXPECT_EQ(EstimateSectorsPerCluster(RecordBuilder(40)
                                            .ResidentList({{0x80, 41}})
                                            .NonResident(0x80, EncodeRuns({{4, 100}}), 16384)
                                            .Build(),
                                        kSector),
              std::nullopt);
}

TEST(FormattedNtfsRecovery, SixteenKiBInFourClustersSetsEightSectorsPerCluster) {
    // A 300 MiB area starts with one sector per cluster.
    korvane::test::TemporaryFolder folder;
    const std::string path = folder.Join("area.img");
    std::vector<std::uint8_t> head(64 * 1024, 0);
    const std::vector<std::uint8_t> record = RecordBuilder(40, 1)
                                                 .FileName(5, "video.bin")
                                                 .NonResident(0x80, EncodeRuns({{4, 2}}), 16384)
                                                 .Build();
    std::copy(record.begin(), record.end(), head.begin() + 32 * kSector);
    korvane::test::WriteWholeFile(path, head);
    // A 300 MiB size makes the starting default 1 sector per cluster, as in the table above.
    std::filesystem::resize_file(path, 300 * kMiB);
    CProfessionalNtfsRecovery engine;
    engine.SetScanFolder(korvane::test::FreshScanFolder());
    ASSERT_EQ(engine.OpenImage(path, 1), 0);
    ASSERT_EQ(engine.OpenFormattedStore(""), 0);
    EXPECT_EQ(engine.SectorsPerCluster(), 1u);
    // One record of 16384 bytes in 4 clusters raises the estimate from 1 to 8 straight away.
    EXPECT_EQ(engine.ProcessFoundRecord(record, 32, 0, 0), 0);
    EXPECT_EQ(engine.SectorsPerCluster(), 8u);
    const std::vector<ScanItem> files = korvane::test::AllFiles(engine);
    ASSERT_EQ(files.size(), 1u);
    // 8 sectors × 512 gives 4096 bytes per cluster.
    EXPECT_EQ(Copy(files[0].clusterSize), 4096);
    EXPECT_EQ(Copy(files[0].fileSize), 16384u);
}

TEST(FormattedNtfsRecovery, LiveAndDeletedFilesCountFoldersWaitForTheFolderPass) {
    std::vector<std::uint8_t> bytes(256 * kSector, 0);
    Put(bytes, 40,
        RecordBuilder(20, 1).FileName(5, "live.txt").ResidentData(Text(100, 'a')).Build());
    Put(bytes, 42,
        RecordBuilder(21, 0).FileName(5, "gone.txt").ResidentData(Text(90, 'b')).Build());
    Put(bytes, 44, Folder(22, 5, "Folder").Build());
    // Record 3 is fed and accepted, but it becomes no file.
    Put(bytes, 46, RecordBuilder(3, 1).FileName(5, "$Volume").Build());
    Area area(bytes);
    for (std::uint64_t sector : {40, 42, 44, 46}) EXPECT_EQ(area.Feed(sector), 0);
    // Sector 48 holds only zeros.
    EXPECT_EQ(area.Feed(48), kNotFileRecord);
    const std::vector<ScanItem> files = area.Files();
    // The deleted gone.txt counts along with live.txt; the folder and record 3 are not among the
    // files.
    ASSERT_EQ(files.size(), 2u);
    const ScanItem* live = Named(files, "live.txt");
    ASSERT_NE(live, nullptr);
    EXPECT_EQ(Copy(live->sourceKind), results::kSourceFormattedNtfs);
    EXPECT_EQ(Copy(live->isDirectory), 0u);
    // entrySector is where the record was met, and fsId is the number from the record's own
    // header.
    EXPECT_EQ(Copy(live->entrySector), 40u);
    EXPECT_EQ(Copy(live->fsId), 20u);
    EXPECT_EQ(Copy(live->fileSize), 100u);
    EXPECT_NE(Named(files, "gone.txt"), nullptr);
    EXPECT_EQ(area.engine.GetItemCount(), 2u);
    // Both sit in the root; its key is the store's first.
    EXPECT_EQ(area.Root().size(), 2u);

    korvane::test::TemporaryFolder output;
    ASSERT_EQ(area.engine.RecoverItem(live, output.Join("live.txt"), 0), 0);
    EXPECT_EQ(korvane::test::ReadWholeFile(output.Join("live.txt")), Text(100, 'a'));
}

TEST(FormattedNtfsRecovery, MalformedHeadersRecordNothing) {
    std::vector<std::uint8_t> bytes(64 * kSector, 0);
    std::vector<std::uint8_t> tooLong = RecordBuilder(20).FileName(5, "long.txt").Build();
    // 1032 bytes in use is more than the 1024-byte record holds.
    platform::StoreLe32(tooLong.data() + kRecordBytesInUse, 1032);
    Put(bytes, 10, tooLong);
    std::vector<std::uint8_t> lateStart = RecordBuilder(21).FileName(5, "late.txt").Build();
    // The first attribute at 0x300 starts past the 0x200 bytes said to be in use.
    platform::StoreLe16(lateStart.data() + kRecordFirstAttribute, 0x300);
    platform::StoreLe32(lateStart.data() + kRecordBytesInUse, 0x200);
    Put(bytes, 12, lateStart);
    Area area(bytes);
    EXPECT_EQ(area.Feed(10), platform::kErrorInvalidParameter);
    EXPECT_EQ(area.Feed(12), platform::kErrorInvalidParameter);
    // Neither rejected record leaves an item behind.
    EXPECT_EQ(area.engine.GetItemCount(), 0u);
}

// A volume that starts at sector 2048 of the area, its MFT in two runs: 16
// records at cluster 16, 16 more at cluster 60 (4 KiB clusters).
struct PartitionedArea {
    static constexpr std::uint64_t kVolume = 2048;
    // 2048 sectors before the volume, then 1024 clusters of 8 sectors.
    std::vector<std::uint8_t> bytes = std::vector<std::uint8_t>((kVolume + 1024 * 8) * kSector, 0);

    static std::uint64_t RecordSector(std::uint32_t number) {
        const std::uint64_t cluster = number < 16 ? 16 : 60;
        // For example, record 20 sits at 2048 + 60×8 + (20 % 16)×2 = 2536.
        return kVolume + cluster * 8 + (number % 16) * 2;
    }
    void SetRecord(std::uint32_t number, const std::vector<std::uint8_t>& record) {
        Put(bytes, RecordSector(number), record);
    }
    PartitionedArea() {
        SetRecord(0, RecordBuilder(0, 1)
                         .FileName(5, "$MFT")
                         .NonResident(0x80, EncodeRuns({{4, 16}, {4, 44}}), 32 * 1024)
                         .Build());
        SetRecord(14, Folder(14, 5, "Alpha").Build());
        SetRecord(20, RecordBuilder(20, 1)
                          .FileName(14, "report.txt")
                          .NonResident(0x80, EncodeRuns({{2, 200}}), 5000)
                          .Build());
        // Cluster 200 counts from the volume's start, where report.txt's run points.
        Put(bytes, kVolume + 200 * 8, Text(5000, 'r'));
    }
};

TEST(FormattedNtfsRecovery, RecordsInsideALaterMetMftGetItsVolumeBase) {
    PartitionedArea partitioned;
    Area area(partitioned.bytes);
    EXPECT_TRUE(area.engine.Mfts().All().empty());
    // Met before the MFT: the volume is assumed to start with the area.
    ASSERT_EQ(area.Feed(PartitionedArea::RecordSector(20)), 0);
    ASSERT_EQ(area.Feed(PartitionedArea::RecordSector(0)), 0);
    ASSERT_EQ(area.engine.Mfts().All().size(), 1u);
    EXPECT_EQ(area.engine.Mfts().All()[0].recordZeroSector, PartitionedArea::RecordSector(0));
    // Fed again once the MFT is known, the same record becomes a second item, placed in the volume
    // at sector 2048.
    ASSERT_EQ(area.Feed(PartitionedArea::RecordSector(20)), 0);
    ASSERT_EQ(area.engine.ResolveFolders(), 0);

    const std::vector<ScanItem> files = area.Files();
    ASSERT_EQ(files.size(), 2u);
    // The item made first has the lower itemIndex.
    const ScanItem& before = files[0].itemIndex < files[1].itemIndex ? files[0] : files[1];
    const ScanItem& after = files[0].itemIndex < files[1].itemIndex ? files[1] : files[0];
    EXPECT_EQ(Copy(before.volumeBase), 0u);
    EXPECT_EQ(Copy(after.volumeBase), PartitionedArea::kVolume);
    korvane::test::TemporaryFolder output;
    ASSERT_EQ(area.engine.RecoverItem(&after, output.Join("after.txt"), 0), 0);
    EXPECT_EQ(korvane::test::ReadWholeFile(output.Join("after.txt")), Text(5000, 'r'));
    ASSERT_EQ(area.engine.RecoverItem(&before, output.Join("before.txt"), 0), 0);
    // Read with a volume base of 0, cluster 200 lies 2048 sectors too early, so its bytes differ.
    EXPECT_NE(korvane::test::ReadWholeFile(output.Join("before.txt")), Text(5000, 'r'));

    // Its folder lies in the MFT's other run: only the MFT's runs find it.
    const std::vector<ScanItem> root = area.Root();
    const ScanItem* alpha = Named(root, "Alpha");
    ASSERT_NE(alpha, nullptr);
    EXPECT_EQ(Copy(alpha->isDirectory), 1u);
    std::string path;
    EXPECT_EQ(area.engine.ComposePath(&after, path, 260), 0);
    EXPECT_EQ(path, "Alpha\\");
}

TEST(FormattedNtfsRecovery, ABootSectorsMftIsKnownAtOpening) {
    test::SyntheticVolume volume;
    Area area(volume.Bytes());
    ASSERT_EQ(area.engine.Mfts().All().size(), 1u);
    EXPECT_EQ(area.engine.Mfts().All()[0].recordZeroSector, volume.RecordSector(0));
    // The synthetic volume's boot sector gives 8 sectors per cluster.
    EXPECT_EQ(area.engine.Mfts().All()[0].sectorsPerCluster, 8u);
    // Met again in the sweep, it is not known twice.
    EXPECT_EQ(area.Feed(volume.RecordSector(0)), 0);
    EXPECT_EQ(area.engine.Mfts().All().size(), 1u);
}

TEST(FormattedNtfsRecovery, AFolderSlotHoldingAnotherRecordBecomesALostFolder) {
    std::vector<std::uint8_t> bytes(256 * kSector, 0);
    // The MFT is assumed to start at sector 0: record N at sector 2N.
    Put(bytes, 60,
        RecordBuilder(30, 1).FileName(20, "orphan.txt").ResidentData(Text(10, 'o')).Build());
    // Sector 40, the slot of record 20, holds record 99 instead, so parent 20 is not found there.
    Put(bytes, 40, Folder(99, 5, "Other").Build());
    Area area(bytes);
    ASSERT_EQ(area.Feed(60), 0);
    ASSERT_EQ(area.engine.ResolveFolders(), 0);
    const std::vector<ScanItem> root = area.Root();
    ASSERT_EQ(root.size(), 1u);
    // The missing folder takes LostFolder and its record number as its name, and keeps that number
    // as fsId.
    EXPECT_EQ(results::NameText(root[0].name), "LostFolder20");
    EXPECT_EQ(Copy(root[0].fsId), 20u);
    std::vector<ScanItem> inLost;
    ASSERT_EQ(area.engine.ListChildren(&root[0], 1, inLost), 0);
    ASSERT_EQ(inLost.size(), 1u);
    EXPECT_EQ(results::NameText(inLost[0].name), "orphan.txt");
}

TEST(FormattedNtfsRecovery, LoopingParentChainsEnd) {
    std::vector<std::uint8_t> bytes(256 * kSector, 0);
    Put(bytes, 40, Folder(20, 21, "A").Build());
    Put(bytes, 42, Folder(21, 20, "B").Build());
    // A and B each name the other as parent, and the file sits under A.
    Put(bytes, 60, RecordBuilder(30, 1).FileName(20, "x.txt").ResidentData(Text(10, 'x')).Build());
    Area area(bytes);
    ASSERT_EQ(area.Feed(60), 0);
    ASSERT_EQ(area.engine.ResolveFolders(), 0);
    // The file and both folders, each once.
    EXPECT_EQ(area.engine.GetItemCount(), 3u);
}

TEST(FormattedNtfsRecovery, AnUnreadableFolderCostsOnlyItself) {
    std::vector<std::uint8_t> bytes(256 * kSector, 0);
    Put(bytes, 40, Folder(20, 5, "Readable").Build());
    Put(bytes, 44, Folder(22, 5, "Unreadable").Build());
    Put(bytes, 60, RecordBuilder(30, 1).FileName(22, "a.txt").ResidentData(Text(10, 'a')).Build());
    Put(bytes, 62, RecordBuilder(31, 1).FileName(20, "b.txt").ResidentData(Text(10, 'b')).Build());
    // A parent far past the end of the area holds no folder.
    Put(bytes, 64,
        RecordBuilder(32, 1).FileName(4000000, "c.txt").ResidentData(Text(10, 'c')).Build());
    // Reads fail at byte 100 of sector 44, the slot of folder 22.
    Area area(bytes, 44 * kSector + 100);
    for (std::uint64_t sector : {60, 62, 64}) ASSERT_EQ(area.Feed(sector), 0);
    // The folder's record reads as zeros, no record at all, and is counted.
    EXPECT_EQ(area.engine.ResolveFolders(), 0);
    EXPECT_EQ(area.engine.UnreadableSectors(), 1u);
    const std::vector<ScanItem> root = area.Root();
    EXPECT_NE(Named(root, "Readable"), nullptr);
    EXPECT_NE(Named(root, "LostFolder22"), nullptr);
    EXPECT_NE(Named(root, "LostFolder4000000"), nullptr);
}

TEST(FormattedNtfsRecovery, ListingWithoutAStore) {
    CProfessionalNtfsRecovery engine;
    std::string path;
    ScanItem item{};
    // Without a store, path and callback calls are refused, listing and counting succeed with
    // nothing, and records are refused with kErrorInvalidHandle.
    EXPECT_EQ(engine.ComposePath(&item, path, 260), platform::kErrorInvalidParameter);
    EXPECT_EQ(engine.SetListCallback(nullptr, nullptr), platform::kErrorInvalidParameter);
    std::vector<ScanItem> children;
    EXPECT_EQ(engine.ListChildren(nullptr, 0, children), 0);
    std::uint32_t count = 7;
    EXPECT_EQ(engine.CountFiles(nullptr, 0, count), 0);
    EXPECT_EQ(engine.ProcessFoundRecord(std::vector<std::uint8_t>(1024), 0, 0, 0),
              platform::kErrorInvalidHandle);
}

TEST(FormattedNtfsRecovery, ItsStoreIsNamedForItAndReopenedByName) {
    std::vector<std::uint8_t> bytes(64 * kSector, 0);
    Put(bytes, 40, RecordBuilder(20, 1).FileName(5, "a.txt").ResidentData(Text(10, 'a')).Build());
    Area area(bytes);
    ASSERT_EQ(area.Feed(40), 0);
    ASSERT_EQ(area.engine.ResolveFolders(), 0);
    // Listing writes the relations out.
    ASSERT_EQ(area.Root().size(), 1u);
    std::string storeName;
    // The store is looked up in the scan folder by its Pro_Ntfs_0_ prefix.
    ASSERT_EQ(
        results::CScanLog::FindStoreName("Pro_Ntfs_0_", storeName, area.engine.ScanFolder()), 0);
    // A resumed deep scan reopens it, with what was found.
    ASSERT_EQ(area.engine.OpenFormattedStore(storeName), 0);
    EXPECT_EQ(area.engine.GetItemCount(), 1u);
    EXPECT_NE(Named(area.Root(), "a.txt"), nullptr);
}

TEST(FormattedNtfsRecovery, OnlyTheTwoPassesAreTaken) {
    std::vector<std::uint8_t> bytes(64 * kSector, 0);
    Put(bytes, 40, RecordBuilder(20, 1).FileName(5, "a.txt").ResidentData(Text(10, 'a')).Build());
    Area area(bytes);
    const std::vector<std::uint8_t> record(bytes.begin() + 40 * kSector, bytes.end());
    // A pass value of 2 is refused with kErrorInvalidParameter and adds nothing.
    EXPECT_EQ(area.engine.ProcessFoundRecord(record, 40, 2, 0), platform::kErrorInvalidParameter);
    EXPECT_EQ(area.engine.GetItemCount(), 0u);
}

TEST(FormattedNtfsRecovery, RandomSectorsThatPassTheFileTestAreContained) {
    // Random bytes behind "FILE", and records that claim huge attribute
    // lengths and sizes, in every sector of the area.
    std::vector<std::uint8_t> bytes = korvane::test::RandomBytes(4096 * kSector, 7);
    for (std::uint64_t sector = 0; sector < 4096; sector += 2) {
        std::memcpy(bytes.data() + sector * kSector, "FILE", 4);
        if (sector % 8 == 0) {
            // Plausible headers: first attribute and bytes in use in range.
            platform::StoreLe16(bytes.data() + sector * kSector + kRecordFirstAttribute, 0x38);
            platform::StoreLe32(bytes.data() + sector * kSector + kRecordBytesInUse, 0x300);
        }
    }
    std::vector<std::uint8_t> huge =
        RecordBuilder(40, 1)
            .FileName(5, "huge.bin")
            .NonResident(0x80, EncodeRuns({{1, 100}}), ~std::uint64_t{0} >> 8)
            .Build();
    // The first attribute's length field at offset 4 claims 0x7FFFFFF0 bytes, far past the
    // record's end.
    platform::StoreLe32(huge.data() + RecordBuilder(40).FirstAttributeOffset() + 4, 0x7FFFFFF0);
    Put(bytes, 100, huge);
    Area area(bytes);
    for (std::uint64_t sector = 0; sector < 4096; sector += 2) area.Feed(sector);
    // x & (x - 1) is zero only for a power of two, so whatever the records claim, the estimate
    // stays one.
    EXPECT_EQ(area.engine.SectorsPerCluster() & (area.engine.SectorsPerCluster() - 1), 0u);
    EXPECT_LE(area.engine.SectorsPerCluster() * kSector, kLargestClusterBytes);
    area.engine.ResolveFolders();
    // The item count stays within the area's 4096 sectors.
    EXPECT_LE(area.engine.GetItemCount(), 4096u);
    EXPECT_LE(area.engine.Mfts().All().size(), KnownMfts::kMostKnown);
}

TEST(FormattedNtfsRecovery, KnownMftsAreBounded) {
    const std::vector<std::uint8_t> mft = RecordBuilder(0, 1)
                                              .FileName(5, "$MFT")
                                              .NonResident(0x80, EncodeRuns({{4, 16}}), 16384)
                                              .Build();
    std::vector<std::uint8_t> bytes(600 * kSector, 0);
    // The same $MFT record at every even sector gives 300 copies.
    for (std::uint64_t sector = 0; sector < 600; sector += 2) Put(bytes, sector, mft);
    Area area(bytes);
    for (std::uint64_t sector = 0; sector < 600; sector += 2) area.Feed(sector);
    // Known MFTs stop at kMostKnown however many more are met, and the $MFT record itself never
    // becomes a file item.
    EXPECT_EQ(area.engine.Mfts().All().size(), KnownMfts::kMostKnown);
    EXPECT_EQ(area.engine.GetItemCount(), 0u);
}

}  // namespace
}  // namespace korvane::ntfs
