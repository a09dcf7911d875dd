/*
 * Checks CScanLog, which hands out numbered scan folders below a log folder, keeps a catalogue
 * file named config, and finds an earlier scan to resume. A volume scan matches on disk number,
 * first sector, sector count and a stamp taken from the free-space callback. An image scan matches
 * on path and modification time. A mismatch drops the entry and deletes its folder. Saving goes
 * through config.tmp so that a killed save leaves either the old or the new catalogue, and
 * DeleteScan removes nothing outside the log folder.
 */
#include "results/scan_log.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>

#include "results/scan_result_store.h"
#include "results/store_name.h"
#include "support/fixtures.h"

namespace korvane::results {
namespace {
namespace fs = std::filesystem;

class ScanLogTest : public ::testing::Test {
protected:
    std::string LogFolder() const { return root_.Path() + "/Korvane/ScanLog"; }
    CScanLog MakeLog() {
        // The callback's answer is saved as an entry's volumeStamp, so lowering freeBytes_ makes a
        // saved volume look changed.
        return CScanLog(LogFolder(), [this](std::uint32_t, std::uint64_t) { return freeBytes_; });
    }
    CScanLog Reloaded() {
        CScanLog log = MakeLog();
        // The load status is ignored here; a missing catalogue just leaves an empty log.
        log.LoadScanLog();
        return log;
    }
    static void MakeFolderWithContent(const std::string& folder) {
        fs::create_directories(folder + "sub");
        // The file sits inside a subfolder, so only removal of the whole tree clears it.
        test::WriteWholeFile(folder + "sub/Fast_0_2026121416 5", {1, 2, 3});
    }
    static unsigned Mode(const std::string& path) {
        struct stat status {};
        EXPECT_EQ(::stat(path.c_str(), &status), 0) << path;
        // Only the permission bits are compared.
        return status.st_mode & 0777;
    }

    test::TemporaryFolder root_;
    std::uint64_t freeBytes_ = 5'000'000;
    // Distinct values make it visible which fields a save copies into the entry.
    const ScanProgress progress_{.extentStart = 100,
                                 .extentLength = 5000,
                                 .extentDone = 1200,
                                 .sectorsDone = 9000,
                                 .filesFound = 17};
};

TEST_F(ScanLogTest, AQuickScanOnFirstRunUsesFolderOneAndWritesNoCatalogue) {
    CScanLog log = MakeLog();
    // Without a config file, the load fails with kErrorInvalidParameter and creates nothing on
    // disk.
    EXPECT_EQ(log.LoadScanLog(), platform::kErrorInvalidParameter);
    EXPECT_FALSE(fs::exists(LogFolder()));

    log.NewScanFolder();
    EXPECT_EQ(log.CurrentScanFolder(), LogFolder() + "/1/");
    const std::string name = MakeStoreName(
        kQuickStorePrefix, 2048, {.year = 2026, .month = 12, .day = 14, .hour = 16, .minute = 5});
    // The prefix and first sector come first, then the time fields run together, with the minute
    // here padded to " 5".
    EXPECT_EQ(name, "Fast_2048_2026121416 5");
    {
        CScanResultStore store;
        ASSERT_EQ(store.OpenStoreIn(log.CurrentScanFolder(), name), platform::kSuccess);
    }
    // Opening the store creates the records file and its two companions.
    for (const char* suffix : {"", "_Relation", "_DirInfo"}) {
        EXPECT_TRUE(fs::exists(LogFolder() + "/1/" + name + suffix)) << suffix;
    }
    // No catalogue is written until progress is saved, and the log folder and scan folders are
    // private to the owner.
    EXPECT_FALSE(fs::exists(LogFolder() + "/config"));
    EXPECT_EQ(Mode(LogFolder()), 0700u);
    EXPECT_EQ(Mode(LogFolder() + "/1"), 0700u);
}

TEST_F(ScanLogTest, TheCatalogueHoldsTheLastNumberAndWholeEntries) {
    {
        CScanLog log = MakeLog();
        log.NewScanFolder();
        log.NewScanFolder();
        // Two numbers have been handed out, so this single entry records folder 2.
        ASSERT_EQ(log.SaveScanProgress(1, 2048, 409600, progress_, log.CurrentScanFolder(), ""),
                  platform::kSuccess);
    }
    const std::vector<std::uint8_t> bytes = test::ReadWholeFile(LogFolder() + "/config");
    // The header plus exactly one entry.
    ASSERT_EQ(bytes.size(), 8 + kScanLogEntryBytes);
    // The last scan number is little-endian, so its low byte comes first.
    EXPECT_EQ(bytes[0], 2);
    EXPECT_EQ(Mode(LogFolder() + "/config"), 0600u);
    EXPECT_FALSE(fs::exists(LogFolder() + "/config.tmp"));

    CScanLog log = Reloaded();
    EXPECT_EQ(log.LastScanNumber(), 2u);
    ASSERT_EQ(log.Entries().size(), 1u);
    const ScanLogEntry entry = log.Entries()[0];
    EXPECT_EQ(entry.diskNumber, 1u);
    EXPECT_EQ(entry.firstSector, 2048u);
    EXPECT_EQ(entry.sectorCount, 409600u);
    EXPECT_EQ(entry.extentDone, 1200u);
    EXPECT_EQ(entry.filesFound, 17u);
    // With no image path, the stamp is the callback's 5,000,000.
    EXPECT_EQ(entry.volumeStamp, 5'000'000u);
    EXPECT_EQ(entry.scanFolder, LogFolder() + "/2/");
    EXPECT_TRUE(entry.imagePath.empty());
}

TEST_F(ScanLogTest, DamagedCataloguesLoadTheirCompleteEntries) {
    fs::create_directories(LogFolder());
    {
        CScanLog log = MakeLog();
        log.NewScanFolder();
        ASSERT_EQ(log.SaveScanProgress(0, 63, 1000, progress_, log.CurrentScanFolder(), ""),
                  platform::kSuccess);
    }
    std::vector<std::uint8_t> bytes = test::ReadWholeFile(LogFolder() + "/config");
    // 700 bytes of 0xFF are less than a whole entry, so the load keeps only the complete first
    // one.
    bytes.resize(bytes.size() + 700, 0xFF);  // a partial second entry
    test::WriteWholeFile(LogFolder() + "/config", bytes);
    EXPECT_EQ(Reloaded().Entries().size(), 1u);

    test::WriteWholeFile(LogFolder() + "/config", {});
    CScanLog empty = MakeLog();
    // An empty config fails the load and leaves no entries and number 0.
    EXPECT_EQ(empty.LoadScanLog(), platform::kErrorInvalidParameter);
    EXPECT_TRUE(empty.Entries().empty());
    EXPECT_EQ(empty.LastScanNumber(), 0u);
}

TEST_F(ScanLogTest, ARewriteInterruptedAfterRemovingConfigIsCompleted) {
    {
        CScanLog log = MakeLog();
        log.NewScanFolder();
        ASSERT_EQ(log.SaveScanProgress(0, 63, 1000, progress_, log.CurrentScanFolder(), ""),
                  platform::kSuccess);
    }
    // This recreates a rewrite killed after config was removed but before config.tmp was renamed.
    // Loading reads config.tmp and renames it back.
    fs::rename(LogFolder() + "/config", LogFolder() + "/config.tmp");
    CScanLog log = Reloaded();
    EXPECT_EQ(log.LastScanNumber(), 1u);
    EXPECT_EQ(log.Entries().size(), 1u);
    EXPECT_TRUE(fs::exists(LogFolder() + "/config"));
    EXPECT_FALSE(fs::exists(LogFolder() + "/config.tmp"));
}

TEST_F(ScanLogTest, AnUnchangedVolumeResumesAndAChangedOneStartsAfresh) {
    {
        CScanLog log = MakeLog();
        log.NewScanFolder();
        // The content lets the later checks see whether folder 1 gets deleted.
        MakeFolderWithContent(log.CurrentScanFolder());
        ASSERT_EQ(log.SaveScanProgress(0, 2048, 8192, progress_, log.CurrentScanFolder(), ""),
                  platform::kSuccess);
        log.NewScanFolder();  // a later scan, whose number reached the file
        // The catalogue now records number 2 alongside the single entry for folder 1.
        ASSERT_EQ(log.SaveScanLog(), platform::kSuccess);
    }
    CScanLog log = Reloaded();
    ScanLogEntry entry;
    // The area must match exactly on disk number, first sector and sector count.
    EXPECT_FALSE(log.FindVolumeScan(0, 2048, 4096, entry));  // another area
    EXPECT_FALSE(log.FindVolumeScan(1, 2048, 8192, entry));
    // Failed lookups leave the current folder at the newest number.
    EXPECT_EQ(log.CurrentScanFolder(), LogFolder() + "/2/");

    ASSERT_TRUE(log.FindVolumeScan(0, 2048, 8192, entry));
    // A match marks the log as resumed and makes the entry's folder current.
    EXPECT_TRUE(log.IsResumed());
    EXPECT_EQ(entry.extentStart, 100u);
    EXPECT_EQ(log.CurrentScanFolder(), LogFolder() + "/1/");

    // Saving again updates the entry in place.
    const ScanProgress further{
        .extentStart = 900, .extentLength = 0, .sectorsDone = 8192, .filesFound = 30};
    // The area is the same, so the entry is overwritten rather than a second one added.
    ASSERT_EQ(log.SaveScanProgress(0, 2048, 8192, further, log.CurrentScanFolder(), ""),
              platform::kSuccess);
    log = Reloaded();
    ASSERT_EQ(log.Entries().size(), 1u);
    EXPECT_EQ(log.Entries()[0].extentStart, 900u);
    EXPECT_EQ(log.Entries()[0].extentLength, 0u);
    EXPECT_EQ(log.Entries()[0].filesFound, 30u);

    // A file copied to the volume changes its free space.
    freeBytes_ -= 4096;
    // The stamp no longer matches, so the entry is dropped, folder 1 is deleted, and the current
    // folder returns to the newest number.
    EXPECT_FALSE(log.FindVolumeScan(0, 2048, 8192, entry));
    EXPECT_FALSE(log.IsResumed());
    EXPECT_TRUE(log.Entries().empty());
    EXPECT_FALSE(fs::exists(LogFolder() + "/1"));
    EXPECT_EQ(log.CurrentScanFolder(), LogFolder() + "/2/");
}

TEST_F(ScanLogTest, ATouchedImageStartsAfreshAndImagesAreNoVolumes) {
    const std::string image = root_.Join("card.img");
    test::WriteWholeFile(image, std::vector<std::uint8_t>(4096));
    {
        CScanLog log = MakeLog();
        log.NewScanFolder();
        MakeFolderWithContent(log.CurrentScanFolder());
        ASSERT_EQ(log.SaveScanProgress(0, 0, 8, progress_, log.CurrentScanFolder(), image),
                  platform::kSuccess);
    }
    CScanLog log = Reloaded();
    ASSERT_EQ(log.Entries().size(), 1u);
    // An image entry stores no volume stamp; it stores the image's modification time instead.
    EXPECT_EQ(log.Entries()[0].volumeStamp, 0u);
    EXPECT_NE(log.Entries()[0].imageTime, 0u);

    ScanLogEntry entry;
    // Image entries never answer a volume lookup, and the failed lookup leaves them in place.
    EXPECT_FALSE(log.FindVolumeScan(0, 0, 8, entry));
    EXPECT_EQ(log.Entries().size(), 1u);
    EXPECT_FALSE(log.FindImageScan(image + "x", entry));
    ASSERT_TRUE(log.FindImageScan(image, entry));
    EXPECT_EQ(log.CurrentScanFolder(), LogFolder() + "/1/");

    // Five seconds later the stored time no longer matches, so the entry and its folder are
    // discarded.
    fs::last_write_time(image, fs::last_write_time(image) + std::chrono::seconds(5));
    EXPECT_FALSE(log.FindImageScan(image, entry));
    EXPECT_TRUE(log.Entries().empty());
    EXPECT_FALSE(fs::exists(LogFolder() + "/1"));
}

TEST_F(ScanLogTest, PathsThatDoNotFitAreNotRecorded) {
    CScanLog log = MakeLog();
    log.NewScanFolder();
    const std::string longImage = "/" + std::string(300, 'i') + ".img";
    // 306 characters do not fit the path field, so nothing is recorded and no config is written.
    EXPECT_EQ(log.SaveScanProgress(0, 0, 8, progress_, log.CurrentScanFolder(), longImage),
              platform::kErrorFilenameTooLong);
    EXPECT_TRUE(log.Entries().empty());
    EXPECT_FALSE(fs::exists(LogFolder() + "/config"));
}

TEST_F(ScanLogTest, NewScanFolderClearsWhatAnEarlierUseOfTheNumberLeft) {
    MakeFolderWithContent(LogFolder() + "/1/");
    CScanLog log = MakeLog();
    // The leftover folder 1 is removed when its number is handed out again.
    log.NewScanFolder();
    EXPECT_EQ(log.LastScanNumber(), 1u);
    EXPECT_FALSE(fs::exists(LogFolder() + "/1"));
    log.NewScanFolder();
    // Giving back number 2 makes folder 1 current again.
    log.ReturnScanNumber();
    EXPECT_EQ(log.CurrentScanFolder(), LogFolder() + "/1/");
}

TEST_F(ScanLogTest, DeleteScanNeverRemovesAnythingOutsideTheScanLog) {
    const std::string outside = root_.Path() + "/precious/";
    MakeFolderWithContent(outside);
    fs::create_directories(LogFolder());
    // Folder 7 inside the log is a link to the outside folder.
    fs::create_directory_symlink(outside, LogFolder() + "/7");
    CScanLog log = MakeLog();
    log.NewScanFolder();
    // The entry's folder lies outside the log, so a delete of it must be refused even though the
    // entry is still forgotten.
    ASSERT_EQ(log.SaveScanProgress(0, 1, 1, progress_, outside, ""), platform::kSuccess);

    const struct {
        std::string path;
        platform::Status expected;
    } cases[] = {
        {outside, platform::kErrorAccessDenied},
        {LogFolder() + "/../../precious/", platform::kErrorAccessDenied},
        {LogFolder() + "/7/", platform::kErrorAccessDenied},  // a link leading out
        {LogFolder() + "/", platform::kErrorAccessDenied},
        {LogFolder() + "/12/", platform::kSuccess},  // does not exist
    };
    // Refused: the outside folder, a path climbing out through "..", a link leading out, and the
    // log folder itself. A missing folder inside the log counts as deleted.
    for (const auto& c : cases) EXPECT_EQ(log.DeleteScan(c.path), c.expected) << c.path;
    EXPECT_TRUE(fs::exists(outside + "sub/Fast_0_2026121416 5"));
    EXPECT_TRUE(log.Entries().empty());  // the entry is forgotten all the same

    MakeFolderWithContent(LogFolder() + "/3/");
    // A real scan folder inside the log is removed together with its content.
    EXPECT_EQ(log.DeleteScan(LogFolder() + "/3/"), platform::kSuccess);
    EXPECT_FALSE(fs::exists(LogFolder() + "/3"));
}

TEST_F(ScanLogTest, FindStoreNameTakesTheStoreItselfBeforeItsCompanions) {
    const std::string folder = LogFolder() + "/4/";
    fs::create_directories(folder);
    for (const char* name :
         {"Fast_2048_2026121416 5_Relation", ".Fast_hidden", "Fast_2048_2026121416 5",
          "Fast_2048_2026121416 5_DirInfo", "File_Type_0_20261214165"}) {
        test::WriteWholeFile(folder + name, {});
    }
    std::string name;
    // The store file is picked over its _Relation and _DirInfo companions, whatever order the
    // folder lists them in.
    EXPECT_EQ(CScanLog::FindStoreName(kQuickStorePrefix, name, folder), platform::kSuccess);
    EXPECT_EQ(name, "Fast_2048_2026121416 5");
    EXPECT_EQ(CScanLog::FindStoreName(kCarvingStorePrefix, name, folder), platform::kSuccess);
    EXPECT_EQ(name, "File_Type_0_20261214165");
    // A prefix with no matching file gives kErrorFileNotFound.
    EXPECT_EQ(CScanLog::FindStoreName(kFormattedNtfsStorePrefix, name, folder),
              platform::kErrorFileNotFound);
}

// The catalogue a writer saves as version n: last scan number n and n
// entries, entry i having first sector and files found i.
void ExpectConsistentVersion(const CScanLog& log) {
    const std::uint64_t version = log.LastScanNumber();
    ASSERT_EQ(log.Entries().size(), version);
    for (std::uint64_t i = 1; i <= version; ++i) {
        const ScanLogEntry entry = log.Entries()[i - 1];
        ASSERT_EQ(entry.firstSector, i);
        ASSERT_EQ(entry.filesFound, i);
        // Each entry must name the folder of its own number.
        ASSERT_EQ(entry.scanFolder, log.ScanFolderPath(i));
    }
}

TEST_F(ScanLogTest, AKillDuringSaveLeavesTheOldOrTheNewCatalogue) {
    // In each round, a child process saves version after version until it is killed at a varying
    // moment. The parent then loads and requires a catalogue that is exactly some version n.
    for (int round = 0; round < 30; ++round) {
        test::TemporaryFolder scratch;
        const std::string folder = scratch.Path() + "/ScanLog";
        // A zero stamp keeps matching independent of free space.
        const auto noStamp = [](std::uint32_t, std::uint64_t) -> std::uint64_t { return 0; };
        // One round in three starts without a catalogue; the others start from version 1.
        const bool catalogueExisted = round % 3 != 0;
        if (catalogueExisted) {
            CScanLog log(folder, noStamp);
            log.NewScanFolder();
            ASSERT_EQ(
                log.SaveScanProgress(0, 1, 10, {.filesFound = 1}, log.CurrentScanFolder(), ""),
                platform::kSuccess);
        }
        // The parent's sleep of 500 µs plus (round × 977) mod 15000 µs ranges up to about 15.5 ms,
        // so the kill lands at different points of a save.
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            CScanLog log(folder, noStamp);
            log.LoadScanLog();
            for (;;) {
                log.NewScanFolder();
                const std::uint64_t version = log.LastScanNumber();
                // The first sector equals the new number, so each save is a new area and adds an
                // entry instead of updating one.
                log.SaveScanProgress(0, version, 10, {.filesFound = version},
                                     log.CurrentScanFolder(), "");
            }
        }
        ::usleep(static_cast<useconds_t>(500 + (round * 977) % 15000));
        ::kill(child, SIGKILL);
        int status = 0;
        ::waitpid(child, &status, 0);

        CScanLog loaded(folder, noStamp);
        loaded.LoadScanLog();
        ExpectConsistentVersion(loaded);
        if (catalogueExisted) {
            // Once a catalogue exists, a kill may never leave none, so the number stays at least
            // 1.
            EXPECT_GE(loaded.LastScanNumber(), 1u) << "round " << round;
        }
    }
}

}  // namespace
}  // namespace korvane::results
