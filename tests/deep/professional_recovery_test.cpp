#include "deep/professional_recovery.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "deep/listed_file_starts.h"
#include "deep/sweep_router.h"
#include "deep_scan_test_support.h"
#include "app/engine_factory.h"
#include "exfat/fast_exfat_recovery.h"
#include "fat/synthetic_fat_volume.h"
#include "layout/fat_directory_entry_builder.h"
#include "layout/fat_directory_sector.h"
#include "layout/ntfs_record_builder.h"
#include "platform/little_endian.h"
#include "results/scan_log.h"
#include "results/store_name.h"
#include "signatures/signatures_test_support.h"
#include "support/engine_test_support.h"
#include "support/fixtures.h"

namespace korvane::deep {
namespace {

using korvane::test::Copy;
using korvane::test::Named;
using korvane::test::TemporaryFolder;
using signatures::test::DiskBytes;
using signatures::test::kSectorBytes;
using namespace std::string_view_literals;
using test::ProgressLog;

constexpr std::uint32_t kBufferSectors = 128;  // 64 KiB of 512-byte sectors
constexpr std::uint8_t kFiller = 0x66;         // no format, record or directory

std::string WriteImage(const TemporaryFolder& folder, const std::string& name, DiskBytes& disk) {
    const std::string path = folder.Join(name);
    korvane::test::WriteWholeFile(path, disk.Raw());
    return path;
}

std::vector<std::uint8_t> TextBytes(std::size_t count, char first) {
    std::vector<std::uint8_t> bytes(count);
    for (std::size_t i = 0; i < count; ++i) bytes[i] = static_cast<std::uint8_t>(first + i % 26);
    return bytes;
}

// A file record of a text file whose data, held in the record, reaches
// into the record's second half.
std::vector<std::uint8_t> TextFileRecord(std::uint32_t number, const std::string& name,
                                         std::uint32_t recordSize = 1024) {
    const std::vector<std::uint8_t> data = TextBytes(700, 'a');
    return ntfs::test::RecordBuilder(number, 1, recordSize)
        .FileName(5, name, 1, data.size())
        .ResidentData(data)
        .Build();
}

std::vector<results::ScanItem> FilesOfKind(CProfessionalRecovery& engine, std::uint32_t kind) {
    std::vector<results::ScanItem> files;
    for (const results::ScanItem& item : korvane::test::AllFiles(engine)) {
        if (item.sourceKind == kind) files.push_back(item);
    }
    return files;
}

// The store names of each engine in a scan folder.
std::map<std::string, std::vector<std::string>> StoresIn(const std::string& scanFolder) {
    std::map<std::string, std::vector<std::string>> stores;
    for (const auto& entry : std::filesystem::directory_iterator(scanFolder)) {
        const std::string name = entry.path().filename().string();
        if (name.find("_Relation") != std::string::npos ||
            name.find("_DirInfo") != std::string::npos) {
            continue;
        }
        for (const std::string_view prefix :
             {results::kQuickStorePrefix, results::kCarvingStorePrefix,
              results::kFormattedFatStorePrefix, results::kFormattedNtfsStorePrefix}) {
            if (name.starts_with(prefix)) stores[std::string(prefix)].push_back(name);
        }
    }
    return stores;
}

void WriteAt(const std::string& path, std::uint64_t offset, std::span<const std::uint8_t> bytes) {
    std::fstream file(path, std::ios::in | std::ios::out | std::ios::binary);
    file.seekp(static_cast<std::streamoff>(offset));
    file.write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
    ASSERT_TRUE(file.good());
}

TEST(DeepScanRouting, FileRecordsAreTakenInTheSweepsRecordSize) {
    EXPECT_EQ(AssumedRecordSize(512), 1024u);
    EXPECT_EQ(AssumedRecordSize(4096), 4096u);

    // In 512-byte sectors a record is 1,024 bytes: one of 4,096 (a disk of
    // 4,096-byte sectors) is other data there. The second record straddles
    // the first two buffers and is read again whole.
    TemporaryFolder folder;
    DiskBytes disk(400, kFiller);
    disk.Put(40, TextFileRecord(30, "kept.txt"));
    disk.Put(kBufferSectors - 1, TextFileRecord(31, "straddling.txt"));
    disk.Put(200, TextFileRecord(32, "large-record.txt", 4096));
    auto engine = test::OpenDeepScan(WriteImage(folder, "records.img", disk));
    ProgressLog log;
    ASSERT_EQ(test::RunDeepScan(*engine, log), 0);
    const std::vector<results::ScanItem> found =
        FilesOfKind(*engine, results::kSourceFormattedNtfs);
    ASSERT_EQ(found.size(), 2u);
    for (const char* name : {"kept.txt", "straddling.txt"}) {
        const results::ScanItem* item = Named(found, name);
        ASSERT_NE(item, nullptr) << name;
        EXPECT_EQ(Copy(item->fileSize), 700u);
        const std::string output = folder.Join(name);
        ASSERT_EQ(engine->RecoverItem(item, output, 0), 0);
        EXPECT_EQ(korvane::test::ReadWholeFile(output), TextBytes(700, 'a'));
    }

    // An image of a disk with 4,096-byte sectors is swept in them.
    auto fourK = test::OpenDeepScan(korvane::test::FixturePath("ntfs-reformatted-4k.img"));
    EXPECT_EQ(fourK->SectorSize(), 4096u);
    ASSERT_EQ(test::RunDeepScan(*fourK, log), 0);
    EXPECT_EQ(FilesOfKind(*fourK, results::kSourceFormattedNtfs).size(),
              korvane::test::ReadKey("ntfs-reformatted-4k").size());
}

TEST(DeepScanRouting, ASectorOfZerosIsForNoEngine) {
    // The sweep passes over zero sectors without asking: neither FAT test
    // takes one, and no recogniser does (the recogniser table's own test
    // asks every row about one).
    const std::vector<std::uint8_t> zeros(kSectorBytes);
    EXPECT_FALSE(fat::IsDotPair(zeros));
    EXPECT_FALSE(fat::IsDirectorySector(zeros));
    TemporaryFolder folder;
    DiskBytes disk(64);
    auto engine = test::OpenDeepScan(WriteImage(folder, "zeros.img", disk));
    ProgressLog log;
    ASSERT_EQ(test::RunDeepScan(*engine, log), 0);
    EXPECT_EQ(engine->GetItemCount(), 0u);
}

TEST(DeepScanRouting, ACarvedFileSkipsTheSectorsItCovers) {
    // A video from sector 100 that ends 300 sectors past the end of the
    // first buffer: the pack header inside it (no boundary for its own
    // walk) is not examined as a file of its own; the picture right after
    // it is.
    TemporaryFolder folder;
    DiskBytes disk(600, kFiller);
    const std::vector<std::uint8_t> pack =
        signatures::test::SampleHeader("mpeg program stream", 32);
    const std::uint32_t videoSectors = kBufferSectors + 300 - 100;
    disk.Put(100, pack).Put(200, pack);
    disk.Put(100 + videoSectors - 1, "\x00\x00\x01\xB9"sv, kSectorBytes - 4);
    disk.Put(100 + videoSectors, signatures::test::SampleHeader("gif", 8));
    auto engine = test::OpenDeepScan(WriteImage(folder, "skip.img", disk));
    ProgressLog log;
    ASSERT_EQ(test::RunDeepScan(*engine, log), 0);

    std::vector<std::uint64_t> starts;
    for (const results::ScanItem& item : FilesOfKind(*engine, results::kSourceCarving)) {
        starts.push_back(korvane::test::Copy(item.entrySector));
    }
    std::sort(starts.begin(), starts.end());
    EXPECT_EQ(starts, (std::vector<std::uint64_t>{100, 100 + videoSectors}));
    // The skipped sectors count as done: progress reaches the whole area.
    ASSERT_FALSE(log.calls.empty());
    EXPECT_EQ(log.calls[log.calls.size() - 2].sectorsDone, 600u);
}

TEST(DeepScanRouting, TheRecordsAndDirectoriesACarvedFileCoversStillReachTheirEngines) {
    // A video from sector 100 whose end code its walk finds 90 sectors on,
    // in the chunk it reads past the records of two deleted files and two
    // directories of an old FAT (1-sector clusters 5 and 9): the end code
    // stands, and the records and directories are found with their names
    // all the same. Carving still skips the video's own sectors.
    TemporaryFolder folder;
    DiskBytes disk(600, kFiller);
    const std::vector<std::uint8_t> pack =
        signatures::test::SampleHeader("mpeg program stream", 32);
    disk.Put(100, pack).Put(180, pack);
    disk.Put(189, "\x00\x00\x01\xB9"sv, kSectorBytes - 4);
    const std::vector<std::uint8_t> text = TextBytes(300, 'a');
    for (const auto& [sector, number, name] :
         {std::tuple{150u, 40u, "gone.txt"}, std::tuple{160u, 41u, "lost.txt"}}) {
        disk.Put(sector, ntfs::test::RecordBuilder(number, 0)
                             .FileName(5, name, 1, text.size())
                             .ResidentData(text)
                             .Build());
    }
    for (const auto& [sector, cluster, name] :
         {std::tuple{170u, 5u, "FIRST   TXT"}, std::tuple{174u, 9u, "SECOND  TXT"}}) {
        std::vector<std::uint8_t> entries;
        for (const auto& entry : {fat::test::FolderEntry(".          ", cluster),
                                  fat::test::FolderEntry("..         ", 0),
                                  fat::test::FileEntry(name, 20 + cluster, 100)}) {
            entries.insert(entries.end(), entry.begin(), entry.end());
        }
        disk.Put(sector, entries);
    }
    auto engine = test::OpenDeepScan(WriteImage(folder, "covered.img", disk));
    ProgressLog log;
    ASSERT_EQ(test::RunDeepScan(*engine, log), 0);

    const auto names = [&engine](std::uint32_t kind) {
        std::set<std::string> found;
        for (const results::ScanItem& item : FilesOfKind(*engine, kind)) {
            found.emplace(results::NameText(item.name));
        }
        return found;
    };
    EXPECT_EQ(names(results::kSourceFormattedNtfs),
              (std::set<std::string>{"gone.txt", "lost.txt"}));
    EXPECT_EQ(names(results::kSourceFormattedFat),
              (std::set<std::string>{"first.txt", "second.txt"}));
    const std::vector<results::ScanItem> carved = FilesOfKind(*engine, results::kSourceCarving);
    ASSERT_EQ(carved.size(), 1u);
    EXPECT_EQ(Copy(carved[0].entrySector), 100u);
    EXPECT_EQ(Copy(carved[0].fileSize), 90u * kSectorBytes);
}

TEST(DeepScanProgress, TheSweepStartsAtTenWithWeightNinetyAfterTheQuickPhase) {
    auto engine = test::OpenDeepScan(korvane::test::FixturePath("ntfs-reformatted.img"));
    ASSERT_TRUE(engine->HasQuickEngine());
    ProgressLog log;
    ASSERT_EQ(test::RunDeepScan(*engine, log), 0);
    const auto firstSweep = std::find_if(log.calls.begin(), log.calls.end(),
                                         [](const auto& call) { return call.weight == 90; });
    ASSERT_NE(firstSweep, log.calls.end());
    ASSERT_NE(firstSweep, log.calls.begin());
    for (auto call = log.calls.begin(); call != firstSweep; ++call) EXPECT_EQ(call->weight, 9);
    EXPECT_GE(firstSweep->step, 10);
    EXPECT_LT(firstSweep->step, 20);
    // Only the sectors the new file system leaves free are swept.
    EXPECT_LT(firstSweep->sectorsTotal, 32768u);
    // Carving walks that read on past the free sectors report no more than
    // the whole sweep.
    for (auto call = firstSweep; call + 1 != log.calls.end(); ++call) {
        EXPECT_EQ(call->weight, 90);
        EXPECT_GE(call->step, 10);
        EXPECT_LE(call->step, 110);
        EXPECT_LE(call->sectorsDone, call->sectorsTotal);
    }
    const auto& lastSweep = log.calls[log.calls.size() - 2];
    EXPECT_EQ(lastSweep.step, 110);
    EXPECT_EQ(lastSweep.sectorsDone, lastSweep.sectorsTotal);
    EXPECT_EQ(log.calls.back().step, 100);
    EXPECT_EQ(log.calls.back().weight, 100);
}

TEST(DeepScanProgress, AnExfatVolumeIsSweptWhereItsBitmapLeavesClustersFree) {
    const std::string image = korvane::test::FixturePath("exfat-deleted.img");
    exfat::CFastExFatRecovery quick;
    ASSERT_EQ(quick.OpenImage(image, 1), 0);
    ASSERT_EQ(quick.BuildUsageMap(), 0);
    std::uint64_t freeSectors = 0;
    for (std::uint64_t position = 0, length = 0;; position += length) {
        quick.NextFreeExtent(position, length);
        if (length == 0) break;
        freeSectors += length;
    }
    auto engine = test::OpenDeepScan(image);
    ASSERT_TRUE(engine->HasQuickEngine());
    ProgressLog log;
    ASSERT_EQ(test::RunDeepScan(*engine, log), 0);
    const auto firstSweep = std::find_if(log.calls.begin(), log.calls.end(),
                                         [](const auto& call) { return call.weight == 90; });
    ASSERT_NE(firstSweep, log.calls.end());
    EXPECT_GT(freeSectors, 0u);
    EXPECT_LT(freeSectors, quick.Geometry().volumeSectors / 2);
    EXPECT_EQ(firstSweep->sectorsTotal, freeSectors);
}

TEST(DeepScanListing, FilesTheFileSystemListsAppearOnce) {
    // On a live NTFS the carved copies of its pictures are left out of the
    // type list, though the root listing shows them.
    auto engine = test::OpenDeepScan(korvane::test::FixturePath("ntfs-deleted.img"));
    ProgressLog log;
    ASSERT_EQ(test::RunDeepScan(*engine, log), 0);
    const std::vector<results::ScanItem> listed = korvane::test::AllFiles(*engine);
    const auto carvedInRoot = korvane::test::Children(*engine, nullptr, 0);
    const std::size_t carvedCount =
        std::count_if(carvedInRoot.begin(), carvedInRoot.end(),
                      [](const auto& item) { return item.sourceKind == results::kSourceCarving; });
    EXPECT_GT(carvedCount, 0u);
    const std::size_t carvedListed =
        std::count_if(listed.begin(), listed.end(),
                      [](const auto& item) { return item.sourceKind == results::kSourceCarving; });
    EXPECT_LT(carvedListed, carvedCount);
    EXPECT_EQ(listed.size() - carvedListed, korvane::test::ReadKey("ntfs-deleted").size());

    // On FAT the files of a deleted folder that the quick scan lists are
    // found again by the formatted-volume engine; they too are listed once.
    auto fat = test::OpenDeepScan(korvane::test::FixturePath("fat32-deleted.img"));
    ASSERT_EQ(test::RunDeepScan(*fat, log), 0);
    std::set<std::string> names;
    for (const results::ScanItem& item : korvane::test::AllFiles(*fat)) {
        EXPECT_TRUE(names.insert(std::string(results::NameText(item.name))).second)
            << results::NameText(item.name);
    }
    EXPECT_EQ(names.size(), korvane::test::ReadKey("fat32-deleted").size());
}

TEST(DeepScanListing, EmptyFilesOfADeletedFolderOfSeveralClustersAppearOnce) {
    // A deleted folder of 1-sector clusters 10 and 11 full of deleted empty
    // files: the quick engine lists them all, and the formatted-volume
    // engine finds the same entries in the free sectors. Empty files have
    // no data start to compare: only the entry's sector and name tell that
    // the second cluster's files are the ones already listed.
    fat::test::SyntheticFatVolume volume(true, 200);
    volume.PutEntry(2, 0, fat::test::FolderEntry("\xE5OLDER     ", 10));
    volume.PutEntry(10, 0, fat::test::FolderEntry(".          ", 10));
    volume.PutEntry(10, 1, fat::test::FolderEntry("..         ", 0));
    std::set<std::string> written;
    for (std::uint32_t slot = 2; slot < 32; ++slot) {
        const std::string name = "\xE5MPTY" + std::to_string(100 + slot) + "TXT";
        volume.PutEntry(10 + slot / 16, slot % 16, fat::test::FileEntry(name, 0, 0));
        written.insert(name);
    }
    TemporaryFolder folder;
    const std::string image = folder.Join("deleted-folder.img");
    korvane::test::WriteWholeFile(image, volume.Bytes());
    auto engine = test::OpenDeepScan(image);
    ASSERT_TRUE(engine->HasQuickEngine());
    ProgressLog log;
    ASSERT_EQ(test::RunDeepScan(*engine, log), 0);

    std::multiset<std::string> listed;
    for (const results::ScanItem& item : korvane::test::AllFiles(*engine)) {
        listed.emplace(results::NameText(item.name));
    }
    EXPECT_EQ(listed.size(), written.size());
    for (const std::string& name : listed) EXPECT_EQ(listed.count(name), 1u) << name;
    // The formatted-volume engine did find them, each at its entry's sector.
    std::size_t found = 0;
    for (const auto& [kind, name, size, sector] : test::TreeKeys(*engine)) {
        // Folders too are in the tree.
        if (kind != results::kSourceFormattedFat || !name.starts_with("!mpty")) continue;
        ++found;
        const auto slot = static_cast<std::uint32_t>(std::stoul(name.substr(5, 3)) - 100);
        EXPECT_EQ(sector, volume.ClusterSector(10 + slot / 16)) << name;
    }
    EXPECT_EQ(found, written.size());
}

TEST(DeepScanListing, ACarvedCopyUnderAnotherExtensionIsLeftOut) {
    // The preview volume's deleted OpenDocument files are zip archives
    // inside: carving finds them again, named as zips, where their data
    // starts. The type list keeps only the file-system entries.
    auto engine = test::OpenDeepScan(korvane::test::FixturePath("preview.img"));
    ProgressLog log;
    ASSERT_EQ(test::RunDeepScan(*engine, log), 0);
    const ntfs::CProfessionalNtfsRecovery noNtfs;
    const ListedFileStarts starts(noNtfs, engine->SectorSize());
    std::map<std::uint64_t, std::string> listedAt;
    for (const results::ScanItem& item : FilesOfKind(*engine, results::kSourceQuickFat)) {
        if (const auto sector = starts.FirstDataSector(item)) {
            listedAt[*sector] = results::NameText(item.name);
        }
    }
    std::set<std::string> copied;
    for (const results::ScanItem& item : korvane::test::Children(*engine, nullptr, 0)) {
        const auto listed = listedAt.find(Copy(item.entrySector));
        if (item.sourceKind == results::kSourceCarving && listed != listedAt.end() &&
            LowerExtension(item) == "zip") {
            copied.insert(listed->second);
        }
    }
    EXPECT_TRUE(copied.contains("lost-letter.odt"));
    EXPECT_TRUE(copied.contains("lost-slides.odp"));
    for (const results::ScanItem& item : FilesOfKind(*engine, results::kSourceCarving)) {
        EXPECT_FALSE(listedAt.contains(Copy(item.entrySector))) << results::NameText(item.name);
    }
}

// A FAT32 formatted over another, and a partitioned disk on which every
// engine finds files.
class StoppedScan : public ::testing::TestWithParam<const char*> {};

TEST_P(StoppedScan, AScanStoppedAtFortyPercentEndsAsOneRun) {
    TemporaryFolder folder;
    const std::string whole = test::CopyFixture(GetParam(), folder.Path());
    std::filesystem::create_directory(folder.Join("stopped"));
    const std::string stopped = test::CopyFixture(GetParam(), folder.Join("stopped"));

    auto once = test::OpenDeepScan(whole);
    ProgressLog log;
    ASSERT_EQ(test::RunDeepScan(*once, log), 0);

    auto first = test::OpenDeepScan(stopped);
    ProgressLog stopLog{
        .stopWhen = [](const auto& call) { return call.weight == 90 && call.step >= 50; }};
    ASSERT_EQ(test::RunDeepScan(*first, stopLog), platform::RECOVERY_CANCELLED);
    const std::uint64_t stoppedAt = stopLog.calls.back().sectorsDone;
    first.reset();

    auto second = test::OpenDeepScan(stopped, true);
    ASSERT_TRUE(second->ResumeAvailable());
    EXPECT_EQ(second->SavedScan().sectorsDone, stoppedAt);
    EXPECT_NE(second->SavedScan().extentLength, 0u);
    ProgressLog resumedLog;
    ASSERT_EQ(test::RunDeepScan(*second, resumedLog), 0);
    // The sweep went on from where it stopped.
    const auto resumedSweep = std::find_if(resumedLog.calls.begin(), resumedLog.calls.end(),
                                           [](const auto& call) { return call.weight == 90; });
    ASSERT_NE(resumedSweep, resumedLog.calls.end());
    EXPECT_GT(resumedSweep->sectorsDone, stoppedAt);
    EXPECT_GE(resumedSweep->step, 50);

    EXPECT_EQ(test::TypeListKeys(*second), test::TypeListKeys(*once));
    EXPECT_EQ(test::TreeKeys(*second), test::TreeKeys(*once));
    EXPECT_EQ(second->GetItemCount(), once->GetItemCount());
}

INSTANTIATE_TEST_SUITE_P(Images, StoppedScan,
                         ::testing::Values("fat32-reformatted.img", "deep-disk.img"));

TEST(DeepScanResume, AStopWhileMeasuringAVideoResumesAtItsFirstSector) {
    // A video of 3,000 sectors at the start of a buffer in the last free
    // run of a FAT32 formatted over an older one.
    TemporaryFolder folder;
    const std::string image = test::CopyFixture("fat32-reformatted.img", folder.Path());
    auto quick = app::CreateImageEngine(image, 1, app::ScanMode::kQuick, korvane::test::TestScanLog());
    ASSERT_NE(quick, nullptr);
    ASSERT_EQ(quick->BuildUsageMap(), 0);
    constexpr std::uint64_t kVideoSectors = 3000;
    std::uint64_t freeBefore = 0;  // sectors swept before the run holding the video
    std::uint64_t runStart = 0;
    std::uint64_t runLength = 0;
    for (std::uint64_t position = 0;;) {
        std::uint64_t length = 0;
        quick->NextFreeExtent(position, length);
        if (length == 0) break;
        if (runLength != 0) freeBefore += runLength;
        runStart = position;
        runLength = length;
        position += length;
    }
    ASSERT_GE(runLength, 8 * kBufferSectors + kVideoSectors);
    const std::uint64_t video = runStart + 4 * kBufferSectors;
    DiskBytes bytes(kVideoSectors, kFiller);
    bytes.Put(0, signatures::test::SampleHeader("mpeg program stream", 32));
    bytes.Put(kVideoSectors - 1, "\x00\x00\x01\xB9"sv, kSectorBytes - 4);
    WriteAt(image, video * kSectorBytes, bytes.Raw());
    quick.reset();

    // The first report past the sectors before the video comes from its
    // measuring walk.
    const std::uint64_t doneAtVideo = freeBefore + 4 * kBufferSectors;
    auto first = test::OpenDeepScan(image);
    ProgressLog stopLog{.stopWhen = [doneAtVideo](const auto& call) {
        return call.weight == 90 && call.sectorsDone > doneAtVideo;
    }};
    ASSERT_EQ(test::RunDeepScan(*first, stopLog), platform::RECOVERY_CANCELLED);
    first.reset();

    auto second = test::OpenDeepScan(image, true);
    ASSERT_TRUE(second->ResumeAvailable());
    const results::ScanLogEntry saved = second->SavedScan();
    EXPECT_EQ(saved.extentStart + saved.extentDone, video);
    EXPECT_EQ(saved.sectorsDone, doneAtVideo);
    const auto storesBefore = StoresIn(saved.scanFolder);
    ASSERT_EQ(storesBefore.size(), 4u);
    for (const auto& [prefix, names] : storesBefore) EXPECT_EQ(names.size(), 1u) << prefix;

    ProgressLog log;
    ASSERT_EQ(test::RunDeepScan(*second, log), 0);
    EXPECT_EQ(StoresIn(saved.scanFolder), storesBefore);
    std::vector<results::ScanItem> videos;
    for (const results::ScanItem& item : FilesOfKind(*second, results::kSourceCarving)) {
        if (item.entrySector == video) videos.push_back(item);
    }
    ASSERT_EQ(videos.size(), 1u);
    EXPECT_EQ(Copy(videos[0].fileSize), kVideoSectors * kSectorBytes);
}

TEST(DeepScanResume, AStopInsideACarvedVideoResumesWithoutCarvingItsInside) {
    // A video of sectors 100 to 1,099 with packs of its own at 600 and 800;
    // the scan stops at the report after sector 512, past its measuring
    // walk, and resumes there, inside the video. Its inner packs are no
    // files of their own, as in a run without a stop.
    TemporaryFolder folder;
    DiskBytes disk(1400, kFiller);
    const std::vector<std::uint8_t> pack =
        signatures::test::SampleHeader("mpeg program stream", 32);
    disk.Put(100, pack).Put(600, pack).Put(800, pack);
    disk.Put(1099, "\x00\x00\x01\xB9"sv, kSectorBytes - 4);
    const std::string image = WriteImage(folder, "video.img", disk);
    // The walk's reports count the sectors it read; its last comes before
    // it reads the chunk with the end code.
    bool walked = false;
    ProgressLog stopLog{.stopWhen = [&walked](const auto& call) {
        const bool pastWalk = walked;
        walked = walked || call.sectorsDone >= 896;
        return pastWalk && call.weight == 90 && call.sectorsDone >= 512;
    }};
    auto first = test::OpenDeepScan(image);
    ASSERT_EQ(test::RunDeepScan(*first, stopLog), platform::RECOVERY_CANCELLED);
    first.reset();

    auto second = test::OpenDeepScan(image, true);
    ASSERT_TRUE(second->ResumeAvailable());
    EXPECT_EQ(second->SavedScan().extentDone, 512u);
    ProgressLog log;
    ASSERT_EQ(test::RunDeepScan(*second, log), 0);
    const std::vector<results::ScanItem> carved = FilesOfKind(*second, results::kSourceCarving);
    ASSERT_EQ(carved.size(), 1u);
    EXPECT_EQ(Copy(carved[0].entrySector), 100u);
    EXPECT_EQ(Copy(carved[0].fileSize), 1000u * kSectorBytes);
}

// Runs the scan in a child process that is killed (as by kill -9) at the
// first sweep report past the given sector; the parent then reads the
// catalogue again, as the next run of the program does.
void RunKilledPastSector(const std::string& image, std::uint64_t killPast,
                         std::uint64_t saveIntervalMs = CProfessionalRecovery::kSaveIntervalMs) {
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        auto resumed = test::OpenDeepScan(image, true);
        resumed->SetSaveInterval(saveIntervalMs);
        ProgressLog log{.stopWhen = [killPast](const auto& call) {
            if (call.weight == 90 && call.sectorsDone > killPast) ::raise(SIGKILL);
            return false;
        }};
        test::RunDeepScan(*resumed, log);
        ::_exit(0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status));
    EXPECT_EQ(WTERMSIG(status), SIGKILL);
    korvane::test::TestScanLog().LoadScanLog();
}

// Hundreds of carved pictures, one every 4 sectors: the carving store
// writes its records 200 at a time while the sweep goes on, long before
// anything saves the position again. The image is scanned in one run; a
// copy of it in a folder of its own (so its saved scans are its own) is
// left for the test to stop and kill.
constexpr std::uint32_t kGifSectors = 3000;
struct GifImages {
    TemporaryFolder folder;
    std::string killed;
    std::unique_ptr<CProfessionalRecovery> once;

    GifImages() {
        DiskBytes disk(kGifSectors, kFiller);
        for (std::uint32_t sector = 0; sector < kGifSectors; sector += 4) {
            disk.Put(sector, signatures::test::SampleHeader("gif", 8));
        }
        const std::string whole = WriteImage(folder, "whole.img", disk);
        std::filesystem::create_directory(folder.Join("killed"));
        killed = folder.Join("killed/whole.img");
        std::filesystem::copy_file(whole, killed);
        once = test::OpenDeepScan(whole);
        ProgressLog log;
        EXPECT_EQ(test::RunDeepScan(*once, log), 0);
        EXPECT_EQ(FilesOfKind(*once, results::kSourceCarving).size(), kGifSectors / 4);
    }
};

TEST(DeepScanResume, AKillAfterASavedStopListsEachFileOnce) {
    GifImages images;
    auto first = test::OpenDeepScan(images.killed);
    ProgressLog stopLog{.stopWhen = [](const auto& call) {
        return call.weight == 90 && call.sectorsDone > kGifSectors / 3;
    }};
    ASSERT_EQ(test::RunDeepScan(*first, stopLog), platform::RECOVERY_CANCELLED);
    first.reset();
    RunKilledPastSector(images.killed, 2 * kGifSectors / 3);

    auto last = test::OpenDeepScan(images.killed, true);
    ASSERT_TRUE(last->ResumeAvailable());
    ProgressLog log;
    ASSERT_EQ(test::RunDeepScan(*last, log), 0);
    EXPECT_EQ(test::TypeListKeys(*last), test::TypeListKeys(*images.once));
    EXPECT_EQ(test::TreeKeys(*last), test::TreeKeys(*images.once));
}

TEST(DeepScanResume, AKillWithoutAStopResumesFromTheLastPeriodicSave) {
    // Saves at every report: the kill loses nothing but the buffer it
    // came in.
    GifImages images;
    const std::uint64_t killPast = kGifSectors / 2;
    RunKilledPastSector(images.killed, killPast, 0);
    auto resumed = test::OpenDeepScan(images.killed, true);
    ASSERT_TRUE(resumed->ResumeAvailable());
    EXPECT_GT(resumed->SavedScan().sectorsDone, killPast - kBufferSectors);
    EXPECT_LE(resumed->SavedScan().sectorsDone, killPast + kBufferSectors);
    ProgressLog resumedLog;
    ASSERT_EQ(test::RunDeepScan(*resumed, resumedLog), 0);
    const auto firstSweep =
        std::find_if(resumedLog.calls.begin(), resumedLog.calls.end(),
                     [](const auto& call) { return call.weight == 90; });
    ASSERT_NE(firstSweep, resumedLog.calls.end());
    EXPECT_GT(firstSweep->sectorsDone, killPast);
    EXPECT_EQ(test::TypeListKeys(*resumed), test::TypeListKeys(*images.once));
    EXPECT_EQ(test::TreeKeys(*resumed), test::TreeKeys(*images.once));
}

// Areas built to make the sweep's engines work hard: random bytes, file
// records that each name a new parent folder, and a folder of two sectors
// at every other cluster, each full of files.
std::vector<std::uint8_t> HostileArea(const std::string& kind) {
    constexpr std::size_t kSectors = 4096;
    if (kind == "random") return korvane::test::RandomBytes(kSectors * kSectorBytes, 7);
    DiskBytes disk(kSectors, kFiller);
    for (std::uint32_t i = 0; i < kSectors / 2; ++i) {
        if (kind == "records") {
            disk.Put(2 * i, ntfs::test::RecordBuilder(i + 16, 1)
                                .FileName(1000 + 7 * i, "f" + std::to_string(i) + ".txt", 1, 10)
                                .ResidentData(TextBytes(10, 'k'))
                                .Build());
            continue;
        }
        std::vector<std::uint8_t> sector;
        const auto add = [&sector](const std::array<std::uint8_t, 32>& entry) {
            sector.insert(sector.end(), entry.begin(), entry.end());
        };
        add(fat::test::FolderEntry(".          ", 2 + i));
        add(fat::test::FolderEntry("..         ", 2 + i / 2));
        while (sector.size() < kSectorBytes) {
            add(fat::test::FileEntry("FILE" + std::to_string(1000 + sector.size() / 32) + "TXT",
                                     200 + i, 700));
        }
        disk.Put(2 * i, sector);
        sector.erase(sector.begin(), sector.begin() + 64);
        add(fat::test::FileEntry("OTHER   TXT", 300 + i, 900));
        add(fat::test::FileEntry("LAST    TXT", 400 + i, 900));
        disk.Put(2 * i + 1, sector);
    }
    return disk.Raw();
}

TEST(DeepScanBadInput, HostileAreasAreSweptToTheirEndAndStopWhenAsked) {
    for (const std::string kind : {"random", "records", "directories"}) {
        SCOPED_TRACE(kind);
        TemporaryFolder folder;
        const std::string image = folder.Join(kind + ".img");
        korvane::test::WriteWholeFile(image, HostileArea(kind));

        auto engine = test::OpenDeepScan(image);
        ProgressLog log;
        ASSERT_EQ(test::RunDeepScan(*engine, log), 0);
        std::uint64_t done = 0;
        std::size_t sweepCalls = 0;
        for (const auto& call : log.calls) {
            if (call.weight != 90) continue;
            ++sweepCalls;
            EXPECT_GE(call.sectorsDone, done);
            done = call.sectorsDone;
        }
        EXPECT_EQ(done, 4096u);
        EXPECT_GE(sweepCalls, 4096u / kBufferSectors);
        // The records and directories did reach their engines.
        if (kind == "records") {
            EXPECT_EQ(FilesOfKind(*engine, results::kSourceFormattedNtfs).size(), 2048u);
        } else if (kind == "directories") {
            EXPECT_GT(engine->GetItemCount(), 0u);
        }

        // The stop is taken at the first report that asks for it.
        auto stopped = test::OpenDeepScan(image);
        int sweepReports = 0;
        ProgressLog stopLog{.stopWhen = [&sweepReports](const auto& call) {
            return call.weight == 90 && ++sweepReports == 3;
        }};
        ASSERT_EQ(test::RunDeepScan(*stopped, stopLog), platform::RECOVERY_CANCELLED);
        EXPECT_EQ(sweepReports, 3);
        EXPECT_EQ(stopLog.calls.back().weight, 90);
    }
}

}  // namespace
}  // namespace korvane::deep
