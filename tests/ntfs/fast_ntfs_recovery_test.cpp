// The quick scan's rules on volumes built record by record: names, levels,
// lost folders, loops, system records, damage, stops, reopening, the free
// space map and previews.
#include "ntfs/fast_ntfs_recovery.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "layout/ntfs_layout.h"
#include "layout/ntfs_record_builder.h"
#include "ntfs/ntfs_test_support.h"
#include "ntfs/synthetic_volume.h"
#include "platform/little_endian.h"
#include "results/scan_log.h"
#include "support/fixtures.h"

namespace korvane::ntfs {
namespace {

using test::EncodeRuns;
using test::Names;
using test::RecordBuilder;
using test::SyntheticVolume;

// Record header flags for RecordBuilder, following the NTFS header's in-use bit (1) and folder bit
// (2): 3 is a live folder, 2 a deleted folder and 1 a live file.
constexpr std::uint16_t kLiveFolder = 3;
constexpr std::uint16_t kDeletedFolder = 2;
constexpr std::uint16_t kLiveFile = 1;

// Turns text into the byte vector the builder and the volume take, one byte per char and no
// terminator.
std::vector<std::uint8_t> Bytes(std::string_view text) { return {text.begin(), text.end()}; }

// Writes a folder record that holds only a name attribute pointing at parent. The flags default to
// a live folder, and tests pass kDeletedFolder to build deleted ones.
void AddFolder(SyntheticVolume& volume, std::uint32_t number, std::uint32_t parent,
               const std::string& name, std::uint16_t flags = kLiveFolder) {
    volume.SetRecord(number, RecordBuilder(number, flags).FileName(parent, name).Build());
}

// Writes a file whose data stays inside its own record. The name attribute carries namespace 1,
// the data size as its real size and time 1, so the listed size matches the resident data.
void AddDeletedFile(SyntheticVolume& volume, std::uint32_t number, std::uint32_t parent,
                    const std::string& name, const std::vector<std::uint8_t>& data) {
    volume.SetRecord(
        number,
        RecordBuilder(number).FileName(parent, name, 1, data.size(), 1).ResidentData(data).Build());
}

// A deleted file whose data lies in clusters from the given one on.
void AddDeletedFileAt(SyntheticVolume& volume, std::uint32_t number, std::uint32_t parent,
                      const std::string& name, std::uint64_t cluster,
                      const std::vector<std::uint8_t>& data) {
    // Rounds up to whole 4096-byte clusters: 6000 bytes take 2 clusters and 200000 take 49.
    const std::uint64_t clusters = (data.size() + 4095) / 4096;
    // The data is placed in the clusters before the record that points at them is written.
    volume.WriteClusters(cluster, data);
    // The record's single run has the cluster count as its length and the start cluster as its
    // delta. The name attribute's real size is 0, so any size the scan reports must come from the
    // data attribute.
    volume.SetRecord(
        number, RecordBuilder(number)
                    .FileName(parent, name, 1, 0, 1)
                    .NonResident(0x80, EncodeRuns({{clusters, static_cast<std::int64_t>(cluster)}}),
                                 data.size())
                    .Build());
}

// Bundles the temporary folder that holds the image with the scan result. Members are destroyed in
// reverse order, so the scan and its engine go before the folder.
struct Scanned {
    korvane::test::TemporaryFolder folder;
    test::ScannedImage scan;
    CFastNtfsRecovery& Engine() { return *scan.engine; }
};

// Writes the volume as an image file inside a fresh temporary folder and scans it. Callers check
// scan.status themselves, because some tests expect a failing status.
std::unique_ptr<Scanned> Scan(const SyntheticVolume& volume) {
    auto scanned = std::make_unique<Scanned>();
    scanned->scan = test::ScanImage(volume.WriteImage(scanned->folder.Join("volume.img")));
    return scanned;
}

// Lists what lies under the key (fsId, level). A ScanItem with only fsId set is passed as the
// folder. A nonzero return fails the test through EXPECT_EQ, since gtest's ASSERT macros cannot be
// used in a function that returns a value.
std::vector<ScanItem> Children(CFastNtfsRecovery& engine, std::uint32_t fsId, std::uint32_t level) {
    ScanItem folder{};
    folder.fsId = fsId;
    std::vector<ScanItem> children;
    EXPECT_EQ(engine.ListChildren(&folder, level, children), 0);
    return children;
}

TEST(QuickNtfsScanRules, NamesSystemRecordsAndDeletedFolders) {
    SyntheticVolume volume;
    // A DOS name and a Win32 name, in either order: the Win32 name wins.
    volume.SetRecord(20, RecordBuilder(20)
                             .FileName(5, "LONGNA~1.TXT", 2)
                             .FileName(5, "Long name.txt", 1)
                             .ResidentData(Bytes("hello"))
                             .Build());
    // Record 20 lists its DOS name first and record 21 lists it last, so the expected list shows
    // the Win32 name wins in either order.
    volume.SetRecord(21, RecordBuilder(21)
                             .FileName(5, "Other long.txt", 1)
                             .FileName(5, "OTHERL~1.TXT", 2)
                             .ResidentData(Bytes("hello"))
                             .Build());
    // The file system's own records never make items, deleted or not.
    for (std::uint32_t number : {1u, 8u, 11u})
        AddDeletedFile(volume, number, 5, "system.txt", Bytes("x"));
    // A deleted folder is no item of its own.
    AddFolder(volume, 22, 5, "gone", kDeletedFolder);
    auto scanned = Scan(volume);
    ASSERT_EQ(scanned->scan.status, 0);
    std::vector<ScanItem> root;
    // A null folder with level 0 lists the root. Records 1, 8 and 11 and the deleted folder 22
    // must be absent.
    scanned->Engine().ListChildren(nullptr, 0, root);
    EXPECT_EQ(Names(root), (std::vector<std::string>{"Long name.txt", "Other long.txt"}));
    for (const ScanItem& item : root) {
        EXPECT_EQ(test::Copy(item.fileSize), 5u);
        // entrySector is the first sector of the item's own MFT record, as the synthetic volume
        // lays the records out.
        EXPECT_EQ(test::Copy(item.entrySector), volume.RecordSector(item.fsId));
        EXPECT_EQ(test::Copy(item.clusterSize), 4096);
        EXPECT_EQ(test::Copy(item.state), 1u);  // .txt: nothing to check against
    }
}

TEST(QuickNtfsScanRules, NamedStreamsAndNamelessRecordsAreFiles) {
    SyntheticVolume volume;
    const std::vector<std::uint8_t> inRecord = Bytes("kept in the record");
    // The 6000 bytes fill clusters 40-41 for the "thumb" stream. The 5000 bytes fill clusters
    // 50-51 for the extension record. The 100 stale bytes sit at cluster 60, where records 23 and
    // 24 point.
    const std::vector<std::uint8_t> inClusters(6000, 0x5A);
    const std::vector<std::uint8_t> inExtension(5000, 0xA5);
    const std::vector<std::uint8_t> stale(100, 0x11);
    volume.WriteClusters(40, inClusters);
    volume.WriteClusters(50, inExtension);
    volume.WriteClusters(60, stale);
    // Streams held by the file's own record, resident and in clusters.
    volume.SetRecord(20, RecordBuilder(20)
                             .FileName(5, "notes.txt", 1, 5, 1)
                             .ResidentData(Bytes("hello"))
                             .ResidentData(inRecord, u"meta")
                             .NonResident(0x80, EncodeRuns({{2, 40}}), inClusters.size(), u"thumb")
                             .Build());
    // A stream moved into an extension record by the attribute list; the
    // list also names a record reused since by another file, whose stream
    // is not this file's, and one that still holds stale copies of streams
    // the file's own record and the first extension hold now.
    volume.SetRecord(21, RecordBuilder(21)
                             .FileName(5, "big.dat", 1, 5, 1)
                             .ResidentList({{0x80, 21}, {0x80, 22}, {0x80, 23}, {0x80, 24}})
                             .ResidentData(Bytes("world"))
                             .ResidentData(Bytes("current"), u"note")
                             .Build());
    // Builds an extension record that holds one non-resident stream of two clusters from the given
    // cluster. It then writes base into the base-record reference field, which ties the record to
    // that base.
    const auto extension = [](std::uint32_t number, std::uint32_t base, std::uint64_t cluster,
                              std::uint64_t size, const std::u16string& name) {
        std::vector<std::uint8_t> record =
            RecordBuilder(number)
                .NonResident(0x80, EncodeRuns({{2, static_cast<std::int64_t>(cluster)}}), size,
                             name)
                .Build();
        platform::StoreLe64(record.data() + kRecordBaseReference, base);
        return record;
    };
    // Record 22 names base 21, so big.dat gains ":extra". Record 23 names base 40, so its "stale"
    // stream is left out even though 21's attribute list names record 23.
    volume.SetRecord(22, extension(22, 21, 50, inExtension.size(), u"extra"));
    volume.SetRecord(23, extension(23, 40, 60, stale.size(), u"stale"));
    std::vector<std::uint8_t> staleCopies =
        RecordBuilder(24)
            .ResidentData(Bytes("stale copy"), u"note")
            .NonResident(0x80, EncodeRuns({{1, 60}}), stale.size(), u"extra")
            .Build();
    // Record 24 also claims base 21, yet its "note" and "extra" copies must lose to those in
    // records 21 and 22: the expected contents below are "current" and inExtension.
    platform::StoreLe64(staleCopies.data() + kRecordBaseReference, 21);
    volume.SetRecord(24, staleCopies);
    // A deleted record whose name is gone but whose data and stream are
    // still there; one that never held data is nothing.
    volume.SetRecord(
        25,
        RecordBuilder(25).ResidentData(Bytes("nameless")).ResidentData(inRecord, u"side").Build());
    // Record 26 has neither a name nor data and must yield no item.
    volume.SetRecord(26, RecordBuilder(26).Build());
    auto scanned = Scan(volume);
    ASSERT_EQ(scanned->scan.status, 0);
    std::vector<ScanItem> root;
    scanned->Engine().ListChildren(nullptr, 0, root);
    // Each stream is its own item named file:stream. The nameless record becomes LostFile25, after
    // its record number. The expected order compares names without regard to case.
    EXPECT_EQ(Names(root), (std::vector<std::string>{"big.dat", "big.dat:extra", "big.dat:note",
                                                     "LostFile25", "LostFile25:side", "notes.txt",
                                                     "notes.txt:meta", "notes.txt:thumb"}));
    const struct {
        const char* name;
        std::vector<std::uint8_t> contents;
    } cases[] = {
        {"notes.txt", Bytes("hello")},     {"notes.txt:meta", inRecord},
        {"notes.txt:thumb", inClusters},   {"big.dat", Bytes("world")},
        {"big.dat:extra", inExtension},    {"big.dat:note", Bytes("current")},
        {"LostFile25", Bytes("nameless")}, {"LostFile25:side", inRecord},
    };
    // Every item is copied into a fresh folder and compared byte for byte. This checks resident
    // streams, cluster runs and the extension record's run in one loop.
    for (const auto& c : cases) {
        const ScanItem* item = test::Named(root, c.name);
        ASSERT_NE(item, nullptr) << c.name;
        EXPECT_EQ(test::Copy(item->fileSize), c.contents.size()) << c.name;
        korvane::test::TemporaryFolder output;
        ASSERT_EQ(scanned->Engine().RecoverItem(item, output.Join("copy"), 0), 0) << c.name;
        EXPECT_EQ(korvane::test::ReadWholeFile(output.Join("copy")), c.contents) << c.name;
    }
}

TEST(QuickNtfsScanRules, ParentsGiveLevelsAndMissingOnesBecomeLostFolders) {
    SyntheticVolume volume;
    AddFolder(volume, 30, 5, "A");
    AddFolder(volume, 31, 30, "B");
    AddDeletedFile(volume, 32, 31, "deep.txt", Bytes("in B"));
    AddDeletedFile(volume, 36, 5, "top.txt", Bytes("in the root"));
    // A parent whose record now holds a file, and one whose record is gone.
    volume.SetRecord(33, RecordBuilder(33, kLiveFile).FileName(5, "now-a-file.txt").Build());
    AddDeletedFile(volume, 34, 33, "orphan.txt", Bytes("parent reused"));
    AddDeletedFile(volume, 35, 50, "lost.txt", Bytes("parent gone"));
    auto scanned = Scan(volume);
    CFastNtfsRecovery& engine = scanned->Engine();

    std::vector<ScanItem> root;
    engine.ListChildren(nullptr, 0, root);
    // Files are expected before folders. Each missing parent becomes a LostFolder item in the
    // root, named after the parent's record number.
    EXPECT_EQ(Names(root),
              (std::vector<std::string>{"top.txt", "A/", "LostFolder33/", "LostFolder50/"}));
    // A lost folder carries clusterSize -1, and its fsId is the missing parent's record number,
    // which is the key its children are listed under.
    EXPECT_EQ(test::Copy(root[2].clusterSize), -1);
    EXPECT_EQ(test::Copy(root[2].fsId), 33u);
    // \A\B\deep.txt lies under key (B, 2); B under (A, 1); A under (5, 0).
    EXPECT_EQ(Names(Children(engine, 31, 2)), std::vector<std::string>{"deep.txt"});
    EXPECT_EQ(Names(Children(engine, 30, 1)), std::vector<std::string>{"B/"});
    // Children of a lost folder lie at level 1, the same level as items directly under a folder in
    // the root.
    EXPECT_EQ(Names(Children(engine, 33, 1)), std::vector<std::string>{"orphan.txt"});
    EXPECT_EQ(Names(Children(engine, 50, 1)), std::vector<std::string>{"lost.txt"});

    const std::vector<ScanItem> deep = Children(engine, 31, 2);
    // The path comes from walking the parents up to the root: deep.txt's record points to B, B to
    // A, and A to record 5.
    EXPECT_EQ(test::FolderPath(engine, deep[0]), "A/B/");
    std::string path;
    // A limit of 4 is too small for this item's path and yields kErrorInsufficientBuffer rather
    // than a shortened path.
    EXPECT_EQ(engine.ComposePath(&deep[0], path, 4), platform::kErrorInsufficientBuffer);
}

TEST(QuickNtfsScanRules, AParentChainThatLoopsEnds) {
    SyntheticVolume volume;
    // X and Y name each other as parent, and Self names itself, so neither chain ever reaches the
    // root.
    AddFolder(volume, 40, 41, "X");
    AddFolder(volume, 41, 40, "Y");
    AddDeletedFile(volume, 42, 40, "caught.txt", Bytes("in a loop"));
    AddFolder(volume, 43, 43, "Self");
    AddDeletedFile(volume, 44, 43, "self.txt", Bytes("parent is itself"));
    auto scanned = Scan(volume);
    ASSERT_EQ(scanned->scan.status, 0);
    CFastNtfsRecovery& engine = scanned->Engine();
    // X (1) -> Y (2) -> X again: the file lies at level 2; Y, seen from
    // its own parent X, also lies under (X, 2).
    EXPECT_EQ(Names(Children(engine, 40, 2)), (std::vector<std::string>{"caught.txt", "Y/"}));
    // Self is its own parent, so it appears among its own children at level 1.
    EXPECT_EQ(Names(Children(engine, 43, 1)), (std::vector<std::string>{"self.txt", "Self/"}));
    // Only caught.txt and self.txt are files. The three looping folders are not returned.
    const std::vector<ScanItem> files = test::AllFiles(engine);
    ASSERT_EQ(files.size(), 2u);
    // FolderPath's result is not checked; the test passes only if the parent walk stops for every
    // file.
    for (const ScanItem& file : files) test::FolderPath(engine, file);  // ends
}

TEST(QuickNtfsScanRules, DeepChainsAndLongLoopsOfDeletedFoldersPlaceEveryFile) {
    // The larger layout lets record numbers up to 900 fit in the MFT.
    SyntheticVolume::Layout layout;
    layout.clusters = 1024;
    layout.mftRecords = 1000;
    SyntheticVolume volume(layout);
    // 300 nested deleted folders 100..399 under the root, a file in each
    // (400..699); 100 deleted folders 700..799 in a loop, a file in each
    // (800..899); a file in a folder under the loop, whose record is gone.
    for (std::uint32_t i = 0; i < 300; ++i) {
        // Folder 100+i has 99+i as its parent, so folder 100 is at level 1 and folder 100+i at
        // level i+1. Its file therefore lies under the key (100+i, i+1).
        AddFolder(volume, 100 + i, i == 0 ? 5 : 99 + i, "d", kDeletedFolder);
        AddDeletedFile(volume, 400 + i, 100 + i, "f" + std::to_string(i) + ".txt", Bytes("x"));
    }
    for (std::uint32_t i = 0; i < 100; ++i) {
        // Folder 700 has 799 as its parent, which closes a ring of 100 deleted folders that never
        // reaches the root.
        AddFolder(volume, 700 + i, i == 0 ? 799 : 699 + i, "l", kDeletedFolder);
        AddDeletedFile(volume, 800 + i, 700 + i, "g" + std::to_string(i) + ".txt", Bytes("y"));
    }
    // Record 950 is never written, so record 900's parent must become a lost folder.
    AddDeletedFile(volume, 900, 950, "under-gone.txt", Bytes("z"));
    auto scanned = Scan(volume);
    ASSERT_EQ(scanned->scan.status, 0);
    CFastNtfsRecovery& engine = scanned->Engine();
    // 300 chain files, 100 ring files and under-gone.txt make 401. The folders are not counted.
    EXPECT_EQ(test::AllFiles(engine).size(), 401u);
    std::string deepest;
    for (int i = 0; i < 300; ++i) deepest += "d/";
    // Each checked folder holds its own file and the next folder down. 298 is the last one with a
    // folder below it, because 399 ends the chain.
    for (const std::uint32_t i : {0u, 1u, 150u, 298u}) {
        EXPECT_EQ(Names(Children(engine, 100 + i, i + 1)),
                  (std::vector<std::string>{"f" + std::to_string(i) + ".txt", "d/"}))
            << i;
    }
    const std::vector<ScanItem> last = Children(engine, 399, 300);
    ASSERT_EQ(Names(last), std::vector<std::string>{"f299.txt"});
    // 300 repeats of "d/": the path keeps every level of the chain.
    EXPECT_EQ(test::FolderPath(engine, last[0]), deepest);
    // Every folder of the loop has the whole loop, 100 folders, above it.
    for (const std::uint32_t i : {0u, 50u, 99u}) {
        const std::string file = "g" + std::to_string(i) + ".txt";
        // Wherever the walk starts in the ring, it passes all 100 folders before it reaches one
        // already seen, so every ring file sits at level 100.
        const std::vector<std::string> names = Names(Children(engine, 700 + i, 100));
        EXPECT_NE(std::find(names.begin(), names.end(), file), names.end()) << file;
    }
    // Record 950's lost folder holds under-gone.txt at level 1.
    EXPECT_EQ(Names(Children(engine, 950, 1)), std::vector<std::string>{"under-gone.txt"});
}

TEST(QuickNtfsScanRules, DamagedRecordsAreSkippedAndTheScanGoesOn) {
    SyntheticVolume volume;
    AddDeletedFile(volume, 20, 5, "good.txt", Bytes("fine"));
    // Attribute length 0 after the name: the name is kept, the data unseen.
    volume.SetRecord(21, RecordBuilder(21)
                             .FileName(5, "cut.txt", 1, 1234)
                             .Raw({0x80, 0, 0, 0, 0, 0, 0, 0})
                             .ResidentData(Bytes("never reached"))
                             .Build());
    // Runs far outside the volume: found, but cannot be read.
    volume.SetRecord(22, RecordBuilder(22)
                             .FileName(5, "far.bin")
                             .NonResident(0x80, EncodeRuns({{4, 1'000'000'000}}), 16384)
                             .Build());
    // "FILE" and then noise.
    std::vector<std::uint8_t> noise = korvane::test::RandomBytes(1024, 5);
    // Only the signature is set; every other byte stays random.
    noise[0] = 'F', noise[1] = 'I', noise[2] = 'L', noise[3] = 'E';
    // Bytes 0x16-0x17 are the NTFS record header's flags. Zeroing them marks the noise as a record
    // that is neither in use nor a folder.
    noise[0x16] = 0, noise[0x17] = 0;
    volume.SetRecord(23, noise);
    // A record whose fixup words were lost: the sector ends stay wrong.
    std::vector<std::uint8_t> badFixups =
        RecordBuilder(24).FileName(5, "fixups.txt").ResidentData(Bytes("ok")).Build();
    // Byte 0x32 is overwritten after the record is built. fixups.txt must still be listed below,
    // so this mismatch alone does not drop the record.
    badFixups[0x32] = 0xEE;
    volume.SetRecord(24, badFixups);
    auto scanned = Scan(volume);
    // The scan as a whole still succeeds despite the four damaged records.
    ASSERT_EQ(scanned->scan.status, 0);
    CFastNtfsRecovery& engine = scanned->Engine();
    std::vector<ScanItem> root;
    engine.ListChildren(nullptr, 0, root);
    std::vector<std::string> names = Names(root);
    EXPECT_NE(std::find(names.begin(), names.end(), "good.txt"), names.end());
    EXPECT_NE(std::find(names.begin(), names.end(), "fixups.txt"), names.end());
    for (const ScanItem& item : root) {
        // With the data attribute unreachable, the size can only come from the name attribute's
        // real size, 1234.
        if (results::NameText(item.name) == "cut.txt") {
            EXPECT_EQ(test::Copy(item.fileSize), 1234u);
        }
        if (results::NameText(item.name) == "far.bin") {
            korvane::test::TemporaryFolder output;
            // The runs point about a billion clusters past a 256-cluster volume, so the copy must
            // return nonzero.
            EXPECT_NE(engine.RecoverItem(&item, output.Join("far.bin"), 0), 0);
        }
    }
}

TEST(QuickNtfsScanRules, NoCopyGrowsPastTheDeviceItWasFoundOn) {
    // The volume is 1 MiB, 256 clusters. Contents of one real cluster and
    // then 8 MiB of sparse runs, or of 261 clusters, three named again and
    // again.
    std::vector<std::pair<std::uint64_t, std::int64_t>> repeating = {{1, 40}};
    // After one cluster at 40, each pair steps +1 to cluster 41 and then -1 back to 40, two
    // clusters each time. That gives 1 + 65 × 4 = 261 clusters, all within clusters 40-42.
    for (int i = 0; i < 65; ++i) {
        repeating.emplace_back(2, 1);
        repeating.emplace_back(2, -1);
    }
    // sparse.bin has 1 real cluster and then 2047 clusters with delta 0: 2048 × 4096 bytes = 8
    // MiB.
    const struct {
        const char* name;
        std::vector<std::pair<std::uint64_t, std::int64_t>> runs;
        std::uint64_t size;
    } cases[] = {
        {"sparse.bin", {{1, 40}, {2047, 0}}, 8 * 1024 * 1024},
        {"repeating.bin", repeating, 261 * 4096},
    };
    SyntheticVolume volume;
    // 1 MiB is the limit that every copy from this volume must stop at.
    const std::uint64_t volumeBytes = volume.Bytes().size();
    std::uint32_t number = 20;
    for (const auto& c : cases) {
        volume.SetRecord(number, RecordBuilder(number)
                                     .FileName(5, c.name, 1, 0, 1)
                                     .NonResident(0x80, EncodeRuns(c.runs), c.size)
                                     .Build());
        ++number;
    }
    auto scanned = Scan(volume);
    ASSERT_EQ(scanned->scan.status, 0);
    const std::vector<ScanItem> files = test::AllFiles(scanned->Engine());
    ASSERT_EQ(files.size(), std::size(cases));
    for (const ScanItem& file : files) {
        // Both declared sizes exceed the whole volume.
        ASSERT_GT(test::Copy(file.fileSize), volumeBytes);
        korvane::test::TemporaryFolder output;
        // The copy ends with kErrorHandleEof once the bytes written reach the volume's size, not
        // the file's declared size.
        EXPECT_EQ(scanned->Engine().RecoverItem(&file, output.Join("file"), 0),
                  platform::kErrorHandleEof)
            << results::NameText(file.name);
        // What exists is kept, named as unfinished.
        EXPECT_EQ(std::filesystem::file_size(output.Join("file.partial")), volumeBytes)
            << results::NameText(file.name);
    }
}

TEST(QuickNtfsScanRules, GarbageMftRunsAndACutVolumeEndTheScanCleanly) {
    SyntheticVolume garbage;
    // Record 0 gets 40 random bytes as its data runs, so the MFT's own location comes from
    // garbage. The scan only has to return.
    std::vector<std::uint8_t> record0 =
        RecordBuilder(0, 1)
            .FileName(5, "$MFT")
            .NonResident(0x80, korvane::test::RandomBytes(40, 9), 65536)
            .Build();
    garbage.SetRecord(0, record0);
    auto scannedGarbage = Scan(garbage);  // must end, whatever it says

    SyntheticVolume volume;
    AddDeletedFile(volume, 20, 5, "before.txt", Bytes("kept"));
    AddDeletedFile(volume, 60, 5, "after.txt", Bytes("cut off"));
    std::vector<std::uint8_t>& bytes = volume.Bytes();
    // Cuts the image at the first byte of record 40, which drops every later record, including 60.
    bytes.resize(volume.RecordSector(40) * 512);
    auto scanned = Scan(volume);
    // Reading past the cut end becomes the scan's status, while the records read before it stay
    // listed.
    EXPECT_EQ(scanned->scan.status, platform::kErrorHandleEof);
    EXPECT_EQ(Names(test::AllFiles(scanned->Engine())), std::vector<std::string>{"before.txt"});
}

TEST(QuickNtfsScanRules, AStopEndsTheScanBeforeTheFolders) {
    SyntheticVolume volume;
    AddFolder(volume, 30, 5, "A");
    AddDeletedFile(volume, 31, 30, "in-a.txt", Bytes("x"));
    korvane::test::TemporaryFolder folder;
    // The engine is set up by hand rather than through Scan, so callbacks can be set between
    // OpenImage and Scan.
    CFastNtfsRecovery engine;
    engine.SetScanFolder(test::FreshScanFolder());
    ASSERT_EQ(engine.OpenImage(volume.WriteImage(folder.Join("v.img")), 1), 0);
    int calls = 0;
    // The first callback counts its calls through the context pointer &calls and asks for a stop
    // on the very first call.
    engine.SetCallbacks(
        [](void* context, int, int, int, std::uint64_t, std::uint64_t, std::uint64_t, int) {
            ++*static_cast<int*>(context);
            return results::RECOVERY_CANCELLED;
        },
        nullptr, &calls, 100);
    // The stop request is returned as the scan's result.
    EXPECT_EQ(engine.Scan(""), results::RECOVERY_CANCELLED);
    EXPECT_EQ(calls, 1);
    // In-a.txt was already produced from the record pass when the stop came. Folder A comes from a
    // later step that never ran.
    EXPECT_EQ(engine.GetItemCount(), 1u);  // the file, but not its folder
}

TEST(QuickNtfsScanRules, AnEarlierScanIsReopenedByItsStoreName) {
    SyntheticVolume volume;
    AddFolder(volume, 30, 5, "A");
    AddDeletedFile(volume, 31, 30, "in-a.txt", Bytes("x"));
    auto scanned = Scan(volume);
    std::vector<ScanItem> before;
    scanned->Engine().ListChildren(nullptr, 0, before);
    std::string storeName;
    // The reopened engine must use the same scan folder, where the first scan left its store.
    const std::string scanFolder = scanned->Engine().ScanFolder();
    // Looks up, in that folder, the stored scan whose name begins with "Fast_".
    ASSERT_EQ(results::CScanLog::FindStoreName("Fast_", storeName, scanFolder), 0);

    CFastNtfsRecovery reopened;
    reopened.SetScanFolder(scanFolder);
    ASSERT_EQ(reopened.OpenImage(scanned->folder.Join("volume.img"), 1), 0);
    int calls = 0;
    reopened.SetCallbacks(
        [](void* context, int, int, int, std::uint64_t, std::uint64_t, std::uint64_t, int) {
            ++*static_cast<int*>(context);
            return 0;
        },
        nullptr, &calls, 100);
    // Passing a store name loads the earlier result. The callback never fires, because no record
    // is read.
    ASSERT_EQ(reopened.Scan(storeName), 0);
    EXPECT_EQ(calls, 0);  // nothing was scanned
    std::vector<ScanItem> after;
    reopened.ListChildren(nullptr, 0, after);
    EXPECT_EQ(Names(after), Names(before));
    // Folder A and in-a.txt.
    EXPECT_EQ(reopened.GetItemCount(), 2u);
}

TEST(QuickNtfsScanRules, FreeExtentsComeFromTheVolumeBitmap) {
    SyntheticVolume volume;
    // Marks clusters 100-109 and cluster 255 as used in the volume bitmap.
    volume.MarkUsed(100, 10);
    volume.MarkUsed(255, 1);
    korvane::test::TemporaryFolder folder;
    CFastNtfsRecovery engine;
    ASSERT_EQ(engine.OpenImage(volume.WriteImage(folder.Join("v.img")), 1), 0);
    // The usage map is built from the bitmap before any extent lookup.
    ASSERT_EQ(engine.BuildUsageMap(), 0);
    // Positions and lengths are in 512-byte sectors, 8 per 4096-byte cluster. The expected values
    // put the end of the MFT's clusters at cluster 32.
    const struct {
        std::uint64_t position, movedTo, length;
    } cases[] = {
        {40 * 8, 40 * 8, (100 - 40) * 8},          // free: stays, up to the next used cluster
        {40 * 8 + 3, 40 * 8 + 3, (100 - 40) * 8},  // offset inside the cluster kept
        {16 * 8 + 3, 32 * 8 + 3, (100 - 32) * 8},  // inside the MFT: moves past it
        {105 * 8, 110 * 8, (255 - 110) * 8},
        {255 * 8, 255 * 8, 0},  // the last used cluster: nothing follows
        {5000, 2048, 0},        // past the end
    };
    for (const auto& c : cases) {
        std::uint64_t position = c.position;
        // 99 matches no expected length, so each case shows the length was written.
        std::uint64_t length = 99;
        engine.NextFreeExtent(position, length);
        EXPECT_EQ(position, c.movedTo) << c.position;
        EXPECT_EQ(length, c.length) << c.position;
    }
}

// Fixed header bytes, padded with 0x55 to 6000 bytes, which fills two clusters.
std::vector<std::uint8_t> JpegStart() {
    std::vector<std::uint8_t> bytes = {0xFF, 0xD8, 0xFF, 0xE0, 0x00, 0x10, 'J',  'F',  'I',  'F',
                                       0x00, 0x01, 0x01, 0x00, 0x00, 0x01, 0x00, 0x01, 0x00, 0x00,
                                       0xFF, 0xDA, 0x00, 0x08, 0x01, 0x01, 0x00, 0x00, 0x3F, 0x00};
    bytes.resize(6000, 0x55);
    return bytes;
}

TEST(QuickNtfsScanRules, ContentThatNoLongerMatchesItsExtensionHidesAPhoto) {
    SyntheticVolume volume;
    // kept.jpg's clusters begin with the header bytes. reused.jpg's clusters hold only zeros.
    AddDeletedFileAt(volume, 20, 5, "kept.jpg", 120, JpegStart());
    AddDeletedFileAt(volume, 21, 5, "reused.jpg", 130, std::vector<std::uint8_t>(6000, 0));
    // empty.txt has no data at all.
    AddDeletedFile(volume, 22, 5, "empty.txt", {});
    AddDeletedFile(volume, 23, 5, "README", Bytes("no extension"));
    auto scanned = Scan(volume);
    CFastNtfsRecovery& engine = scanned->Engine();
    std::vector<ScanItem> root;
    engine.ListChildren(nullptr, 0, root);
    // reused.jpg has state 0 and is not listed; it is still counted.
    EXPECT_EQ(Names(root), (std::vector<std::string>{"empty.txt", "kept.jpg", "README"}));
    // empty.txt has state 0 yet is still listed, unlike reused.jpg. kept.jpg and README have state
    // 1.
    EXPECT_EQ(test::Copy(root[0].state), 0u);
    EXPECT_EQ(test::Copy(root[1].state), 1u);
    EXPECT_EQ(test::Copy(root[2].state), 1u);
    std::uint32_t count = 0;
    // CountFiles counts all four files, including the one that is not listed.
    engine.CountFiles(nullptr, 0, count);
    EXPECT_EQ(count, 4u);
}

TEST(QuickNtfsScanRules, PreviewsGoToTheirTargets) {
    SyntheticVolume volume;
    AddDeletedFileAt(volume, 20, 5, "photo.jpg", 120, JpegStart());
    AddDeletedFile(volume, 21, 5, "notes.txt", std::vector<std::uint8_t>(300, 'n'));
    AddDeletedFileAt(volume, 22, 5, "report.doc", 140, korvane::test::RandomBytes(200000, 3));
    auto scanned = Scan(volume);
    CFastNtfsRecovery& engine = scanned->Engine();
    std::vector<ScanItem> files = test::AllFiles(engine);
    ASSERT_EQ(files.size(), 3u);  // notes.txt, photo.jpg, report.doc
    // Previews written to disk go into the default scan-log folder.
    const std::string scanLog = results::DefaultScanLogFolder();

    std::string path;
    std::vector<std::uint8_t> memory(100);
    // byteCount goes in as the buffer's size and comes back as the number of bytes placed in it,
    // so it is reset before each call.
    std::uint32_t byteCount = static_cast<std::uint32_t>(memory.size());
    // The photo preview is written whole to tmp.jpg in the scan-log folder.
    ASSERT_EQ(engine.ExtractPreview(&files[1], path, memory.data(), byteCount, nullptr, nullptr),
              0);
    EXPECT_EQ(path, scanLog + "/tmp.jpg");
    EXPECT_EQ(korvane::test::ReadWholeFile(path), JpegStart());

    byteCount = static_cast<std::uint32_t>(memory.size());
    // notes.txt goes into the buffer instead: path comes back empty and the 300 bytes are cut to
    // 100.
    ASSERT_EQ(engine.ExtractPreview(&files[0], path, memory.data(), byteCount, nullptr, nullptr),
              0);
    EXPECT_TRUE(path.empty());
    EXPECT_EQ(byteCount, 100u);  // cut to the buffer
    EXPECT_EQ(memory, std::vector<std::uint8_t>(100, 'n'));

    // A stopped preview leaves no file behind.
    byteCount = static_cast<std::uint32_t>(memory.size());
    // The extra callback asks to stop at once. report.doc spans 49 clusters, so its preview would
    // need several reads.
    const Status stopped = engine.ExtractPreview(
        &files[2], path, memory.data(), byteCount,
        [](void*, int, int) { return static_cast<int>(results::RECOVERY_CANCELLED); }, nullptr);
    EXPECT_EQ(stopped, results::RECOVERY_CANCELLED);
    EXPECT_TRUE(path.empty());
    EXPECT_FALSE(std::filesystem::exists(scanLog + "/report.doc"));

    // A null item is refused with kErrorInvalidParameter.
    EXPECT_EQ(engine.ExtractPreview(nullptr, path, memory.data(), byteCount, nullptr, nullptr),
              platform::kErrorInvalidParameter);
}

}  // namespace
}  // namespace korvane::ntfs
