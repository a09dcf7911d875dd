// The quick FAT scan on volumes built sector by sector: the records it
// keeps and their tree, the folders it will not read, damaged and hostile
// volumes, the heartbeat, free space, and how found files are read back.
#include "fat/fast_fat_recovery.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "fat/synthetic_fat_volume.h"
#include "layout/fat_directory_entry.h"
#include "layout/fat_directory_entry_builder.h"
#include "layout/file_system_recognition.h"
#include "support/engine_test_support.h"
#include "support/fixtures.h"

namespace korvane::fat {
namespace {

using korvane::test::Children;
using korvane::test::Copy;
using test::FileEntry;
using test::FolderEntry;
using test::SyntheticFatVolume;

// Names as they stand in entries: 8 + 3 bytes, 0xE5 first when deleted.
constexpr std::string_view kDeletedFile = "\xE5OTES   TXT";
constexpr std::string_view kDeletedPhoto = "\xE5MG_0001JPG";

// A subfolder's first two entries.
void PutDotPair(SyntheticFatVolume& volume, std::uint32_t cluster, std::uint32_t parent) {
    volume.PutEntry(cluster, 0, FolderEntry(".          ", cluster));
    volume.PutEntry(cluster, 1, FolderEntry("..         ", parent));
}

// Live files in the remaining slots of a directory cluster, as in a folder
// whose first cluster is full.
void FillCluster(SyntheticFatVolume& volume, std::uint32_t cluster, std::uint32_t fromSlot) {
    for (std::uint32_t slot = fromSlot; slot < 16; ++slot) {
        const std::string name = "FILL" + std::to_string(1000 + slot) + "TXT";
        volume.PutEntry(cluster, slot, FileEntry(name, 0, 0));
    }
}

std::unique_ptr<CFastFatRecovery> Open(const SyntheticFatVolume& volume,
                                       std::uint64_t sectors = 0) {
    auto engine = std::make_unique<CFastFatRecovery>();
    engine->SetScanFolder(korvane::test::FreshScanFolder());
    EXPECT_EQ(engine->OpenReader(volume.Reader(sectors), 1), 0);
    return engine;
}
std::unique_ptr<CFastFatRecovery> OpenAndScan(const SyntheticFatVolume& volume,
                                              std::uint64_t sectors = 0) {
    std::unique_ptr<CFastFatRecovery> engine = Open(volume, sectors);
    EXPECT_EQ(engine->Scan(""), 0);
    return engine;
}

std::vector<std::string> Names(const std::vector<ScanItem>& items) {
    std::vector<std::string> names;
    for (const ScanItem& item : items) names.emplace_back(results::NameText(item.name));
    return names;
}

std::vector<std::uint8_t> Recover(CFastFatRecovery& engine, const ScanItem& item,
                                  Status expected = 0) {
    korvane::test::TemporaryFolder output;
    EXPECT_EQ(engine.RecoverItem(&item, output.Join("file"), 0), expected);
    return korvane::test::ReadWholeFile(output.Join("file"));
}

// Root (cluster 2) -> A (3) -> B (4) -> deleted notes.txt (data at 5).
SyntheticFatVolume TwoFoldersDown() {
    SyntheticFatVolume volume(true, 200);
    volume.Chain({3});
    volume.Chain({4});
    volume.PutEntry(2, 0, FolderEntry("A          ", 3));
    PutDotPair(volume, 3, 0);
    volume.PutEntry(3, 2, FolderEntry("B          ", 4));
    PutDotPair(volume, 4, 3);
    volume.PutEntry(4, 2, FileEntry(kDeletedFile, 5, 300));
    volume.PutData(5, korvane::test::RandomBytes(512, 5));
    return volume;
}

TEST(FastFatScan, AFileTwoFoldersDownStoresItselfAndBothFolders) {
    std::unique_ptr<CFastFatRecovery> engine = OpenAndScan(TwoFoldersDown());
    EXPECT_EQ(engine->GetItemCount(), 3u);
    const std::vector<ScanItem> root = Children(*engine, nullptr, 0);
    ASSERT_EQ(Names(root), std::vector<std::string>{"a"});
    EXPECT_EQ(Copy(root[0].deletedFlag), 0u);
    EXPECT_EQ(Copy(root[0].fsId), 3u);
    const std::vector<ScanItem> a = Children(*engine, &root[0], 1);
    ASSERT_EQ(Names(a), std::vector<std::string>{"b"});
    const std::vector<ScanItem> b = Children(*engine, &a[0], 2);
    ASSERT_EQ(Names(b), std::vector<std::string>{"!otes.txt"});
    const ScanItem& file = b[0];
    EXPECT_EQ(Copy(file.fsId), 5u);
    EXPECT_EQ(Copy(file.fileSize), 300u);
    EXPECT_EQ(Copy(file.clusterSize), 512);
    EXPECT_EQ(Copy(file.entrySector), TwoFoldersDown().ClusterSector(4));
    std::string path;
    ASSERT_EQ(engine->ComposePath(&file, path, 260), 0);
    EXPECT_EQ(path, "a\\b\\");
    const std::vector<std::uint8_t> data = korvane::test::RandomBytes(512, 5);
    EXPECT_EQ(Recover(*engine, file), std::vector<std::uint8_t>(data.begin(), data.begin() + 300));
    // The root key with a level is no folder.
    std::vector<ScanItem> none;
    EXPECT_EQ(engine->ListChildren(nullptr, 1, none), platform::kErrorInvalidParameter);
}

TEST(FastFatScan, AFolderWhoseFirstClusterHoldsOtherDataIsNotRead) {
    SyntheticFatVolume volume(true, 200);
    volume.PutEntry(2, 0, FolderEntry("\xE5OLD       ", 3));
    // Entries, but no dot pair: the cluster now belongs to something else.
    volume.PutEntry(3, 2, FileEntry(kDeletedFile, 5, 300));
    std::unique_ptr<CFastFatRecovery> engine = OpenAndScan(volume);
    EXPECT_EQ(engine->GetItemCount(), 0u);
}

TEST(FastFatScan, EveryClusterOfALiveFolderIsReadButNoOtherFoldersStart) {
    SyntheticFatVolume volume(true, 200);
    volume.Chain({3, 9});  // a live folder in two clusters
    volume.PutEntry(2, 0, FolderEntry("PHOTOS     ", 3));
    PutDotPair(volume, 3, 0);
    volume.PutEntry(3, 2, FileEntry(kDeletedFile, 20, 10));
    FillCluster(volume, 3, 3);
    volume.PutEntry(9, 0,
                    FileEntry("\xE5"
                              "ATER   TXT",
                              21, 10));
    // A deleted folder (free clusters) followed by another folder's start:
    // that start is not read as the first folder's continuation.
    volume.PutEntry(2, 1, FolderEntry("\xE5OLD       ", 5));
    PutDotPair(volume, 5, 0);
    volume.PutEntry(5, 2,
                    FileEntry("\xE5"
                              "ARLY   TXT",
                              22, 10));
    PutDotPair(volume, 6, 5);
    volume.PutEntry(6, 2,
                    FileEntry("\xE5"
                              "THER   TXT",
                              23, 10));
    std::unique_ptr<CFastFatRecovery> engine = OpenAndScan(volume);
    const std::vector<ScanItem> root = Children(*engine, nullptr, 0);
    ASSERT_EQ(Names(root), (std::vector<std::string>{"!old", "photos"}));
    EXPECT_EQ(Names(Children(*engine, &root[1], 1)),
              (std::vector<std::string>{"!ater.txt", "!otes.txt"}));
    EXPECT_EQ(Names(Children(*engine, &root[0], 1)), std::vector<std::string>{"!arly.txt"});
    EXPECT_EQ(engine->GetItemCount(), 5u);
}

TEST(FastFatScan, LoopsAndClustersPastTheVolumeEndTheWalk) {
    SyntheticFatVolume volume(true, 64);
    volume.Chain({3});
    volume.SetFat(4, 5);  // a folder whose chain loops: 4 -> 5 -> 4
    volume.SetFat(5, 4);
    volume.PutEntry(2, 0, FolderEntry("A          ", 3));
    volume.PutEntry(2, 1, FolderEntry("LOOP       ", 4));
    volume.PutEntry(2, 2, FolderEntry("FAR        ", 0x0FFFFFF0));
    PutDotPair(volume, 3, 0);
    volume.PutEntry(3, 2, FolderEntry("BACK       ", 3 + 0));          // itself
    volume.PutEntry(3, 3, FolderEntry("UP         ", 4));              // into the loop folder
    volume.PutEntry(3, 4, FileEntry(kDeletedFile, 0x0FFFFFF0, 5000));  // data past the end
    PutDotPair(volume, 4, 0);
    volume.PutEntry(4, 2, FolderEntry("A          ", 3));  // back to A
    PutDotPair(volume, 5, 4);
    volume.PutEntry(5, 2, FileEntry(kDeletedPhoto, 6, 10));
    std::unique_ptr<CFastFatRecovery> engine = OpenAndScan(volume);
    const std::vector<ScanItem> files = korvane::test::AllFiles(*engine);
    ASSERT_EQ(Names(files), (std::vector<std::string>{"!otes.txt"}));
    // A first cluster past the volume holds none of the file: nothing is
    // read there, and the file comes back short.
    const std::vector<std::uint8_t> data = Recover(*engine, files[0], platform::kErrorHandleEof);
    EXPECT_TRUE(data.empty());
}

TEST(FastFatScan, HostileBootSectorsAndCutVolumesEndQuickly) {
    // Claims 4 G sectors and a FAT to match, holds 64 clusters.
    SyntheticFatVolume volume(true, 64);
    std::vector<std::uint8_t> bytes = volume.Bytes();
    platform::StoreLe32(&bytes[32], 0xFFFFFFF0);
    platform::StoreLe32(&bytes[36], 0x00FFFFFF);
    bytes[13] = 128;
    ASSERT_EQ(layout::RecognizeFileSystem(bytes), layout::FileSystemKind::kFat);
    CFastFatRecovery hostile;
    hostile.SetScanFolder(korvane::test::FreshScanFolder());
    ASSERT_EQ(hostile.OpenReader(std::make_unique<platform::MemoryBlockReader>(bytes), 1), 0);
    // Its root lies past the end: the scan says it read nothing of the
    // file system rather than that the volume holds no deleted file.
    EXPECT_EQ(hostile.Scan(""), platform::kErrorDiskCorrupt);
    EXPECT_EQ(hostile.GetItemCount(), 0u);
    EXPECT_EQ(hostile.BuildUsageMap(), 0);
    std::uint64_t position = 0, length = 0;
    hostile.NextFreeExtent(position, length);
    EXPECT_LE(position + length, bytes.size() / 512);

    // A volume cut after its root: the folders beyond the end are not read.
    std::unique_ptr<CFastFatRecovery> cut =
        OpenAndScan(TwoFoldersDown(), TwoFoldersDown().ClusterSector(3));
    EXPECT_EQ(cut->GetItemCount(), 0u);

    // Bytes per sector that is no multiple of 512: nothing to open.
    platform::StoreLe16(&bytes[11], 1000);
    CFastFatRecovery odd;
    EXPECT_EQ(odd.OpenReader(std::make_unique<platform::MemoryBlockReader>(bytes), 1),
              platform::kErrorUnrecognizedVolume);
}

struct Report {
    int step;
    int weight;
    int secondsLeft;
};
struct Reports {
    std::vector<Report> seen;
    int stopAt = -1;
};
int Record(void* context, int step, int weight, int secondsLeft, std::uint64_t, std::uint64_t,
           std::uint64_t, int) {
    auto& reports = *static_cast<Reports*>(context);
    reports.seen.push_back({step, weight, secondsLeft});
    return static_cast<int>(reports.seen.size()) == reports.stopAt ? results::RECOVERY_CANCELLED
                                                                   : 0;
}

// Three folders under the root; the clock moves five seconds per reading.
std::vector<Report> HeartbeatReports(int weight, int stopAt = -1) {
    SyntheticFatVolume volume(true, 64);
    for (std::uint32_t cluster : {3u, 4u, 5u}) {
        volume.Chain({cluster});
        volume.PutEntry(2, cluster - 3,
                        FolderEntry(std::string("F") + char('0' + cluster) + "         ", cluster));
        PutDotPair(volume, cluster, 0);
    }
    std::unique_ptr<CFastFatRecovery> engine = Open(volume);
    std::uint64_t now = 0;
    engine->SetTickSource([&now] { return now += 5000; });
    Reports reports;
    reports.stopAt = stopAt;
    engine->SetCallbacks(&Record, nullptr, &reports, weight);
    EXPECT_EQ(engine->Scan(""), stopAt > 0 ? results::RECOVERY_CANCELLED : 0);
    return reports.seen;
}

TEST(FastFatScan, TheHeartbeatCountsStepsEveryFiveSeconds) {
    const std::vector<Report> alone = HeartbeatReports(100);
    const std::vector<std::pair<int, int>> expected = {{1, -1}, {2, 99},  {3, 98}, {4, 97},
                                                       {5, 96}, {80, 10}, {100, 0}};
    ASSERT_EQ(alone.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(alone[i].step, expected[i].first) << i;
        EXPECT_EQ(alone[i].secondsLeft, expected[i].second) << i;
        EXPECT_EQ(alone[i].weight, 100);
    }
    const std::vector<Report> inDeepScan = HeartbeatReports(9);
    std::vector<int> steps;
    for (const Report& report : inDeepScan) steps.push_back(report.step);
    EXPECT_EQ(steps, (std::vector<int>{1, 21, 22, 23, 24, 80, 100}));
    EXPECT_EQ(inDeepScan.back().weight, 9);
    // Other weights: no heartbeat, only the fixed reports.
    EXPECT_EQ(HeartbeatReports(50).size(), 3u);
    // A stop at the first report ends the scan there.
    EXPECT_EQ(HeartbeatReports(100, 1).size(), 1u);
    EXPECT_EQ(HeartbeatReports(100, 3).size(), 3u);
}

TEST(FastFatScan, FreeSpaceIsFoundFromTheStartOfTheArea) {
    SyntheticFatVolume volume(true, 64);
    volume.Chain({3, 4, 5, 6, 7, 8, 9});
    volume.Chain({20});
    std::unique_ptr<CFastFatRecovery> engine = Open(volume);
    ASSERT_EQ(engine->BuildUsageMap(), 0);
    std::uint64_t position = 0, length = 0;
    engine->NextFreeExtent(position, length);
    EXPECT_EQ(position, volume.ClusterSector(10));
    EXPECT_EQ(length, 10u);
    position = volume.ClusterSector(20);
    engine->NextFreeExtent(position, length);
    EXPECT_EQ(position, volume.ClusterSector(21));
    EXPECT_EQ(length, volume.TotalSectors() - volume.ClusterSector(21));
    position = volume.TotalSectors() + 5;
    engine->NextFreeExtent(position, length);
    EXPECT_EQ(position, volume.TotalSectors());
    EXPECT_EQ(length, 0u);
}

TEST(FastFatScan, AFat16WithOnlyTheSixteenBitSectorCountMapsAllItsClusters) {
    SyntheticFatVolume volume(false, 4100);
    ASSERT_LT(volume.TotalSectors(), 0x10000u);
    volume.Chain({2, 3});
    std::unique_ptr<CFastFatRecovery> engine = Open(volume);
    EXPECT_EQ(engine->Geometry().type, FatType::kFat16);
    ASSERT_EQ(engine->BuildUsageMap(), 0);
    std::uint64_t position = 0, length = 0;
    engine->NextFreeExtent(position, length);
    EXPECT_EQ(position, volume.ClusterSector(4));
    EXPECT_EQ(length, volume.TotalSectors() - volume.ClusterSector(4));
}

TEST(FastFatScan, FoldersAndFilesBeyondASixteenMebibyteFat) {
    // 4.3 million clusters: the FAT is 17 MiB, so the entries of the last
    // clusters lie past the first window.
    constexpr std::uint32_t kFolder = 4'200'000, kFile = 4'250'000;
    SyntheticFatVolume volume(true, 4'300'000);
    volume.Chain({kFolder, kFolder + 7});
    volume.PutEntry(2, 0, FolderEntry("FAR        ", kFolder));
    PutDotPair(volume, kFolder, 0);
    FillCluster(volume, kFolder, 2);
    volume.PutEntry(kFolder + 7, 0,
                    FileEntry("\xE5"
                              "AR     BIN",
                              kFile, 700));
    const std::vector<std::uint8_t> data = korvane::test::RandomBytes(1024, 9);
    volume.PutData(kFile, std::span(data).first(512));
    volume.Chain({kFile + 1});  // the run stops here: the data goes on after it
    volume.PutData(kFile + 2, std::span(data).subspan(512));
    std::unique_ptr<CFastFatRecovery> engine = OpenAndScan(volume);
    const std::vector<ScanItem> files = korvane::test::AllFiles(*engine);
    ASSERT_EQ(Names(files), std::vector<std::string>{"!ar.bin"});
    EXPECT_EQ(Copy(files[0].fsId), kFile);
    EXPECT_EQ(Recover(*engine, files[0]),
              std::vector<std::uint8_t>(data.begin(), data.begin() + 700));
}

TEST(FastFatScan, ADeletedRunThatMeetsAUsedClusterGoesOnInTheNextFreeOne) {
    SyntheticFatVolume volume(true, 32);
    const std::vector<std::uint8_t> data = korvane::test::RandomBytes(5 * 512, 3);
    for (std::uint32_t i = 0; i < 5; ++i) {
        // clusters 10, 11, 13, 14, 15: 12 belongs to a live file
        const std::uint32_t cluster = i < 2 ? 10 + i : 11 + i;
        volume.PutData(cluster, std::span(data).subspan(i * 512, 512));
    }
    volume.Chain({12});
    volume.PutEntry(2, 0, FileEntry(kDeletedFile, 10, 5 * 512 - 100));
    // At the end of the volume nothing follows: the file comes back short.
    volume.PutEntry(2, 1,
                    FileEntry("\xE5"
                              "AST    BIN",
                              32, 3 * 512));
    volume.PutData(32, std::span(data).first(512));
    volume.PutData(33, std::span(data).subspan(512, 512));
    std::unique_ptr<CFastFatRecovery> engine = OpenAndScan(volume);
    std::vector<ScanItem> files = Children(*engine, nullptr, 0);
    ASSERT_EQ(files.size(), 2u);
    EXPECT_EQ(Recover(*engine, files[1]),
              std::vector<std::uint8_t>(data.begin(), data.end() - 100));
    // The copy ends at the used cluster: what was read is kept, named as
    // unfinished, and nothing takes the real name.
    korvane::test::TemporaryFolder output;
    EXPECT_EQ(engine->RecoverItem(&files[0], output.Join("file"), 0), platform::kErrorHandleEof);
    EXPECT_FALSE(std::filesystem::exists(output.Join("file")));
    EXPECT_EQ(korvane::test::ReadWholeFile(output.Join("file.partial")),
              std::vector<std::uint8_t>(data.begin(), data.begin() + 1024));
}

TEST(FastFatScan, NoCopyGrowsPastTheClustersOfItsVolume) {
    // 32 clusters of 512 bytes. A deleted file claiming 1 MiB whose first
    // cluster now lies in a live chain that loops (10 -> 11 -> 10), and one
    // claiming 4 GiB - 1 whose run goes on to the end of the volume: each
    // brings back at most the 16 KiB the volume holds, and is reported
    // short.
    SyntheticFatVolume volume(true, 32);
    volume.SetFat(10, 11);
    volume.SetFat(11, 10);
    volume.PutEntry(2, 0, FileEntry(kDeletedFile, 10, 1024 * 1024));
    volume.PutEntry(2, 1,
                    FileEntry("\xE5"
                              "UGE    BIN",
                              20, UINT32_MAX));
    std::unique_ptr<CFastFatRecovery> engine = OpenAndScan(volume);
    const std::vector<ScanItem> files = Children(*engine, nullptr, 0);
    ASSERT_EQ(files.size(), 2u);
    for (const ScanItem& file : files) {
        EXPECT_LE(Recover(*engine, file, platform::kErrorHandleEof).size(), 32u * 512)
            << results::NameText(file.name);
    }
}

TEST(FastFatScan, ALostHighWordOfADeletedFolderIsFoundByItsDotPair) {
    constexpr std::uint32_t kFolder = 0x10005;
    SyntheticFatVolume volume(true, 70000);
    volume.PutEntry(2, 0, FolderEntry("\xE5OLD       ", kFolder & 0xFFFF));
    PutDotPair(volume, kFolder, 0);
    volume.PutEntry(kFolder, 2, FileEntry("PLAN    TXT", 30, 100));
    std::unique_ptr<CFastFatRecovery> engine = OpenAndScan(volume);
    const std::vector<ScanItem> root = Children(*engine, nullptr, 0);
    ASSERT_EQ(Names(root), std::vector<std::string>{"!old"});
    EXPECT_EQ(Copy(root[0].fsId), kFolder);
    EXPECT_EQ(Names(Children(*engine, &root[0], 1)), std::vector<std::string>{"plan.txt"});
}

TEST(FastFatExtraction, PreviewsRefusalsAndEmptyFiles) {
    std::unique_ptr<CFastFatRecovery> engine = OpenAndScan(TwoFoldersDown());
    ScanItem file = korvane::test::AllFiles(*engine).at(0);
    std::vector<std::uint8_t> memory(100);
    std::uint32_t byteCount = 100;
    std::string path;
    ASSERT_EQ(engine->ExtractPreview(&file, path, memory.data(), byteCount, nullptr, nullptr), 0);
    EXPECT_EQ(byteCount, 100u);
    EXPECT_TRUE(path.empty());
    const std::vector<std::uint8_t> data = korvane::test::RandomBytes(512, 5);
    EXPECT_EQ(memory, std::vector<std::uint8_t>(data.begin(), data.begin() + 100));

    EXPECT_EQ(engine->RecoverItem(nullptr, "/tmp/x", 0), platform::kErrorInvalidParameter);
    ScanItem huge = file;
    huge.clusterSize = 200 * 1024 * 1024;
    EXPECT_EQ(Recover(*engine, huge, platform::kErrorWriteFault).size(), 0u);
    ScanItem empty = file;
    empty.fileSize = 0;
    empty.fsId = 0;
    EXPECT_TRUE(Recover(*engine, empty).empty());
}

}  // namespace
}  // namespace korvane::fat
