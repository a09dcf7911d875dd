/*
 * Drives CFileTypeRecovery through a deep-scan sweep of the carving fixture image and checks what
 * it records, lists, recovers and previews. SweepFixture sets the scan folder, initializes a named
 * store, starts the deep scan, then feeds each sector of the opened image device to ExamineSector,
 * moving on by the skip the engine hands back. A global environment points XDG_DATA_HOME at a
 * temporary folder before any test runs, so the scan log folder and every store land there. Other
 * tests build small disks with DiskBytes to cover a file cut short by the end of the device, an
 * engine with no store, and a cancelled walk.
 */
#include "carving/file_type_recovery.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "results/scan_log.h"
#include "signatures/signatures_test_support.h"
#include "support/fixtures.h"

namespace korvane::carving {
namespace {

using signatures::test::DiskBytes;
using signatures::test::kSectorBytes;
using signatures::test::SampleNamed;

// The scan log, and with it every store, lives in a folder of this test.
class ScanLogInTemporaryFolder : public ::testing::Environment {
public:
    // The overwrite flag 1 replaces any XDG_DATA_HOME the run inherits. gtest calls SetUp before
    // the first test, so DefaultScanLogFolder already sees the new value.
    void SetUp() override { ::setenv("XDG_DATA_HOME", folder_.Path().c_str(), 1); }

private:
    // The folder object lives as long as the environment, which gtest owns once it is registered,
    // so the folder outlasts every test.
    korvane::test::TemporaryFolder folder_;
};
// Registering at namespace scope happens during static initialization, before the tests run. The
// pointer is kept only so that the call is made.
const auto* const kEnvironment = ::testing::AddGlobalTestEnvironment(new ScanLogInTemporaryFolder);

// The folder the engines of these tests keep their stores in.
std::string ScanFolder() { return results::DefaultScanLogFolder() + "/1/"; }

// A function-local static: the fixture path is computed once, on first use, and then shared by all
// tests.
const std::string& Image() {
    static const std::string path = korvane::test::FixturePath("carving.img");
    return path;
}

// Bundles the engine with the device it swept and the running file count that ExamineSector adds
// to. Tests read filesFound after the sweep.
struct Swept {
    std::unique_ptr<CFileTypeRecovery> engine = std::make_unique<CFileTypeRecovery>();
    disk::SectorDevice device;
    std::uint64_t filesFound = 0;
};

// The deep scan's sweep over the carving fixture.
std::unique_ptr<Swept> SweepFixture(const std::string& storeName) {
    auto swept = std::make_unique<Swept>();
    swept->engine->SetScanFolder(ScanFolder());
    // Volume tag 3 is the value every recorded item later carries in volumeTag. Each test passes
    // its own store name, so sweeps in different tests do not share results.
    EXPECT_EQ(swept->engine->InitializeForDeepScan(kSectorBytes, Image(), storeName, 3), 0);
    swept->engine->StartDeepScan();
    EXPECT_EQ(disk::OpenImageDevice(Image(), swept->device), 0);
    std::vector<std::uint8_t> sector(kSectorBytes);
    // Advances by skip, which ExamineSector may raise to jump over sectors. skip is reset to 1
    // before each call, so a sector that yields nothing moves the loop on by exactly one.
    for (std::uint64_t number = 0; number < swept->device.sectorCount;) {
        std::uint32_t read = 0;
        disk::ReadSectors(1, swept->device, sector.data(), number, kSectorBytes, read);
        std::uint64_t skip = 1;
        const Status status = swept->engine->ExamineSector(kSectorBytes, sector.data(), number,
                                                           number, swept->device.sectorCount, 0,
                                                           swept->device, skip, swept->filesFound);
        // kErrorInvalidParameter is tolerated as well as 0, so a sector the engine rejects does
        // not fail the sweep.
        EXPECT_TRUE(status == 0 || status == platform::kErrorInvalidParameter) << status;
        number += skip;
    }
    return swept;
}

// Reads the whole image on every call and slices size bytes from the sector's byte offset. For
// example, sector 2048 with size 554 gives the 554 bytes starting at 2048 * kSectorBytes.
std::vector<std::uint8_t> ImageBytes(std::uint64_t sector, std::uint64_t size) {
    const std::vector<std::uint8_t> image = korvane::test::ReadWholeFile(Image());
    const std::size_t start = sector * kSectorBytes;
    return std::vector<std::uint8_t>(image.begin() + start, image.begin() + start + size);
}

// Returns a pointer into items, valid only while that vector is unchanged, or nullptr when no item
// starts at the sector. If several match, the first one wins.
const ScanItem* ItemAt(const std::vector<ScanItem>& items, std::uint64_t sector) {
    const auto found = std::find_if(items.begin(), items.end(), [&](const ScanItem& item) {
        return item.entrySector == sector;
    });
    return found == items.end() ? nullptr : &*found;
}

// Matches on the end of the name, so ".mid" finds the first item, in list order, whose name ends
// that way.
const ScanItem* FirstItemNamedWith(const std::vector<ScanItem>& items, std::string_view extension) {
    const auto found = std::find_if(items.begin(), items.end(), [&](const ScanItem& item) {
        return std::string_view(item.name).ends_with(extension);
    });
    return found == items.end() ? nullptr : &*found;
}

TEST(CFileTypeRecovery, RecordsEveryCarvedFileUnderTheRoot) {
    const auto swept = SweepFixture("File_Type_sweep");
    CFileTypeRecovery& engine = *swept->engine;
    // 45 files (a program makes none) and a JPEG frame inside the AVI.
    EXPECT_EQ(swept->filesFound, 46u);
    EXPECT_EQ(engine.GetItemCount(), 46u);

    std::vector<ScanItem> items;
    // A null parent with 0 lists the root, where every carved file is recorded.
    ASSERT_EQ(engine.ListChildren(nullptr, 0, items), 0);
    ASSERT_EQ(items.size(), 46u);
    const ScanItem* jpeg = ItemAt(items, 2048);
    ASSERT_NE(jpeg, nullptr);
    EXPECT_STREQ(jpeg->name, "2048.jpg");
    // The unary + promotes narrow fields to int, so gtest prints them as numbers rather than as
    // characters.
    EXPECT_EQ(+jpeg->volumeTag, 3);
    EXPECT_EQ(+jpeg->sourceKind, results::kSourceCarving);
    EXPECT_EQ(+jpeg->isDirectory, 0u);
    EXPECT_EQ(+jpeg->state, 1u);
    EXPECT_EQ(+jpeg->itemIndex, 1u);
    EXPECT_EQ(+jpeg->fsId, 0u);
    EXPECT_EQ(+jpeg->clusterSize, -1);
    EXPECT_EQ(+jpeg->fileSize, 554u);
    EXPECT_EQ(+jpeg->dataOffset, 0u);
    EXPECT_EQ(+jpeg->volumeBase, 0u);
    EXPECT_EQ(+jpeg->creationTime, 0u);

    std::uint32_t count = 0;
    ASSERT_EQ(engine.CountFiles(nullptr, 0, count), 0);
    EXPECT_EQ(count, 46u);
    std::vector<ScanItem> none;
    EXPECT_EQ(engine.ListChildren(jpeg, 1, none), 0);
    EXPECT_TRUE(none.empty()) << "carved files have no children";
    // A null parent is accepted only with 0; the same null with 1 is rejected.
    EXPECT_EQ(engine.ListChildren(nullptr, 1, none), platform::kErrorInvalidParameter);

    std::vector<ScanItem> pictures;
    // ListByType takes extensions separated by '|' and returns 1 on success, not 0.
    EXPECT_EQ(engine.ListByType(".jpg|.png", pictures), 1);
    EXPECT_EQ(pictures.size(), 5u);
    std::vector<ScanItem> documents;
    EXPECT_EQ(engine.ListByType(".doc|.xls|.ppt|.docx|.xlsx|.pptx|.pdf", documents), 1);
    EXPECT_EQ(documents.size(), 7u);
}

// Collects a (percent, error) pair from each progress call. The context pointer passed to
// SetCallbacks is the FileProgress object itself.
struct FileProgress {
    std::vector<std::pair<int, int>> calls;  // percent, error
    // Static, so that it converts to the plain function pointer that SetCallbacks takes.
    static int Record(void* context, int percent, int hundred, int error, const char*) {
        EXPECT_EQ(hundred, 100);
        static_cast<FileProgress*>(context)->calls.push_back({percent, error});
        return 0;
    }
};

TEST(CFileTypeRecovery, RecoversFilesMeasuredToTheirEndByteForByte) {
    const auto swept = SweepFixture("File_Type_recover");
    CFileTypeRecovery& engine = *swept->engine;
    FileProgress progress;
    engine.SetCallbacks(nullptr, &FileProgress::Record, &progress, 100);
    std::vector<ScanItem> items;
    ASSERT_EQ(engine.ListChildren(nullptr, 0, items), 0);
    korvane::test::TemporaryFolder output;

    std::ifstream key(std::string(KORVANE_SOURCE_DIR) + "/tests/fixtures/images/carving.key.tsv");
    std::string line;
    // The first line of the key is a header and is discarded.
    std::getline(key, line);
    int exact = 0;
    while (std::getline(key, line)) {
        std::istringstream fields(line);
        std::uint64_t sector = 0, size = 0;
        std::string extension, md5, measure, madeFrom;
        // The columns are: sector, extension, size, md5, how the size was measured, and what the
        // file was made from. Extension and md5 are read only to keep the later columns aligned.
        fields >> sector >> extension >> size >> md5 >> measure >> madeFrom;
        // Files whose end is "to-next" or "none" are skipped, so only files measured to their end
        // are compared byte for byte.
        if (measure == "to-next" || measure == "none") continue;
        SCOPED_TRACE(madeFrom);
        const ScanItem* item = ItemAt(items, sector);
        ASSERT_NE(item, nullptr);
        const std::string destination = output.Join(std::string("found/") + item->name);
        ASSERT_EQ(engine.RecoverItem(item, destination, 0), 0);
        EXPECT_EQ(korvane::test::ReadWholeFile(destination), ImageBytes(sector, size));
        // The last progress report of each recovery must be 100 with error 0.
        EXPECT_EQ(progress.calls.back(), (std::pair<int, int>{100, 0}));
        ++exact;
    }
    EXPECT_EQ(exact, 45);
}

TEST(CFileTypeRecovery, ARunPastTheEndOfTheDeviceKeepsWhatExistsAsPartialAndReportsTheError) {
    // A WAV header claiming 100 MB, two sectors before the end of the image:
    // the file is as long as what is left of the image.
    DiskBytes disk(8);
    // The second Put overwrites 4 bytes of sector 6, starting at offset 4, with the value that
    // makes the header claim 100 MB.
    disk.Put(6, SampleNamed("wav").sector).Put(6, std::string_view("\x00\xE1\xF5\x05", 4), 4);
    // Sector 7 is filled with nonzero bytes, so the two sectors left from 6 to the end both hold
    // data.
    disk.Fill(7, 1, 0x77);
    korvane::test::TemporaryFolder folder;
    const std::string image = folder.Join("short.img");
    korvane::test::WriteWholeFile(image, disk.Raw());

    CFileTypeRecovery engine;
    engine.SetScanFolder(ScanFolder());
    ASSERT_EQ(engine.InitializeForDeepScan(kSectorBytes, image, "File_Type_short", 1), 0);
    disk::SectorDevice device;
    ASSERT_EQ(disk::OpenImageDevice(image, device), 0);
    std::uint64_t skip = 1, files = 0;
    ASSERT_EQ(
        engine.ExamineSector(kSectorBytes, disk.Sector(6).data(), 6, 0, 8, 0, device, skip, files),
        0);
    EXPECT_EQ(skip, 1u);
    std::vector<ScanItem> items;
    ASSERT_EQ(engine.ListChildren(nullptr, 0, items), 0);
    ASSERT_EQ(items.size(), 1u);
    // Sectors 6 and 7 are all that remain of the 8-sector image: 2 * kSectorBytes.
    EXPECT_EQ(+items[0].fileSize, 2u * kSectorBytes) << "the bytes left, not the 100 MB claimed";

    // The image loses its last sector after the scan.
    std::filesystem::resize_file(image, 7u * kSectorBytes);
    FileProgress progress;
    engine.SetCallbacks(nullptr, &FileProgress::Record, &progress, 100);
    const std::string destination = folder.Join("out/6.wav");
    EXPECT_EQ(engine.RecoverItem(&items[0], destination, 0), platform::kErrorReadFault);
    // A copy that fails leaves no file under the real name; what exists of
    // it is kept as unfinished.
    EXPECT_FALSE(std::filesystem::exists(destination));
    // The .partial file holds exactly the one sector that still exists, sector 6.
    EXPECT_EQ(korvane::test::ReadWholeFile(destination + ".partial").size(), 1u * kSectorBytes);
    // The read fault is reported through the progress callback as well as in the return value.
    EXPECT_EQ(progress.calls.back(), (std::pair<int, int>{100, platform::kErrorReadFault}));
}

TEST(CFileTypeRecovery, PreviewsGoWhereTheirKindGoes) {
    const auto swept = SweepFixture("File_Type_preview");
    CFileTypeRecovery& engine = *swept->engine;
    std::vector<ScanItem> items;
    ASSERT_EQ(engine.ListChildren(nullptr, 0, items), 0);
    const std::string scanLog = results::DefaultScanLogFolder();

    std::string path;
    std::uint32_t count = 0;
    ASSERT_EQ(engine.ExtractPreview(ItemAt(items, 2048), path, nullptr, count, nullptr, nullptr),
              0);
    EXPECT_EQ(std::filesystem::path(path), std::filesystem::path(scanLog) / "tmp.jpg");
    EXPECT_EQ(korvane::test::ReadWholeFile(path), ImageBytes(2048, 554));

    ASSERT_EQ(engine.ExtractPreview(FirstItemNamedWith(items, ".mid"), path, nullptr, count,
                                    nullptr, nullptr),
              0);
    // A MIDI item is previewed under the name tmp.avi, not tmp.mid.
    EXPECT_EQ(std::filesystem::path(path).filename(), "tmp.avi");
    const ScanItem* document = FirstItemNamedWith(items, ".doc");
    ASSERT_EQ(engine.ExtractPreview(document, path, nullptr, count, nullptr, nullptr), 0);
    // A document's preview keeps the item's own name rather than a tmp name.
    EXPECT_EQ(std::filesystem::path(path), std::filesystem::path(scanLog) / document->name);
    const std::uint64_t documentSize = document->fileSize;
    EXPECT_EQ(korvane::test::ReadWholeFile(path), ImageBytes(document->entrySector, documentSize));
    EXPECT_EQ(engine.ExtractPreview(nullptr, path, nullptr, count, nullptr, nullptr),
              platform::kErrorInvalidParameter);
}

TEST(CFileTypeRecovery, WithoutAStoreNothingIsRecordedOrListed) {
    CFileTypeRecovery engine;
    std::vector<ScanItem> items;
    std::uint32_t count = 7;
    EXPECT_EQ(engine.GetItemCount(), 0u);
    EXPECT_EQ(engine.ListChildren(nullptr, 0, items), 0);
    EXPECT_EQ(engine.CountFiles(nullptr, 0, count), 0);
    EXPECT_EQ(engine.ListByType(".jpg", items), 0);
    // With a null callback, SetListCallback is rejected even though there is no store.
    EXPECT_EQ(engine.SetListCallback(nullptr, nullptr), platform::kErrorInvalidParameter);
    EXPECT_EQ(engine.Scan(""), 0);
    DiskBytes disk(4);
    disk.Put(0, SampleNamed("png").sector);
    disk::SectorDevice device;
    // The device reads from memory, so this test writes no image file.
    ASSERT_EQ(
        disk::OpenImageDevice(std::make_unique<platform::MemoryBlockReader>(disk.Raw()), device),
        0);
    std::uint64_t skip = 1, files = 0;
    // With no store initialized, ExamineSector refuses even a valid PNG sector and counts nothing.
    EXPECT_EQ(
        engine.ExamineSector(kSectorBytes, disk.Sector(0).data(), 0, 0, 4, 0, device, skip, files),
        platform::kErrorInvalidParameter);
    EXPECT_EQ(files, 0u);
}

// Asks for cancellation on every call, whatever progress values it is given.
int CancelScan(void*, int, int, int, std::uint64_t, std::uint64_t, std::uint64_t, int) {
    return results::RECOVERY_CANCELLED;
}

TEST(CFileTypeRecovery, ACancelledWalkRecordsNothing) {
    // The JPEG header sits at sector 0 over filler bytes of 0x01 that fill all 300 sectors.
    DiskBytes disk(300, 0x01);
    disk.Put(0, SampleNamed("jfif").sector);
    korvane::test::TemporaryFolder folder;
    const std::string image = folder.Join("walk.img");
    korvane::test::WriteWholeFile(image, disk.Raw());
    CFileTypeRecovery engine;
    engine.SetScanFolder(ScanFolder());
    ASSERT_EQ(engine.InitializeForDeepScan(kSectorBytes, image, "File_Type_cancel", 1), 0);
    engine.SetCallbacks(&CancelScan, nullptr, nullptr, 90);
    disk::SectorDevice device;
    ASSERT_EQ(disk::OpenImageDevice(image, device), 0);
    std::uint64_t skip = 1, files = 0;
    // Cancellation comes back as ExamineSector's own result; the file found at sector 0 is not
    // recorded and skip stays 1.
    EXPECT_EQ(engine.ExamineSector(kSectorBytes, disk.Sector(0).data(), 0, 0, 300, 0, device, skip,
                                   files),
              results::RECOVERY_CANCELLED);
    EXPECT_EQ(files, 0u);
    EXPECT_EQ(skip, 1u);
    EXPECT_EQ(engine.GetItemCount(), 0u);
}

}  // namespace
}  // namespace korvane::carving
