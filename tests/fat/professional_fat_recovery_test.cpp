// The formatted-volume FAT engine on areas written sector by sector: the
// layouts directory starts imply, the boot sector's layout, long names
// joined across sectors (also with a sector kept from earlier), lost
// folders, what happens without any layout, files read from consecutive
// clusters, and hostile areas.
#include "fat/professional_fat_recovery.h"

#include <gtest/gtest.h>

#include <random>

#include "fat/formatted_sweep.h"
#include "fat/synthetic_fat_volume.h"
#include "layout/fat_directory_entry.h"
#include "layout/fat_directory_entry_builder.h"
#include "platform/block_reader.h"
#include "support/engine_test_support.h"
#include "support/fixtures.h"

namespace korvane::fat {
namespace {

using korvane::test::AllFiles;
using korvane::test::Children;
using korvane::test::Copy;
using korvane::test::Named;
using test::FileEntry;
using test::FolderEntry;
using Entry = std::array<std::uint8_t, 32>;

// Sector size for every offset Area computes and the length of each span Sector returns, so
// Area(10200) holds 5,222,400 bytes.
constexpr std::uint32_t kSectorBytes = 512;

// An area of 512-byte sectors, zeros until written.
class Area {
public:
    // Sector count times 512 zero bytes, so an unwritten slot starts with byte 0, which FAT reads
    // as the end of a directory's entries.
    explicit Area(std::uint64_t sectors) : bytes_(sectors * kSectorBytes, 0) {}

    // Copies one 32-byte entry to byte sector × 512 + slot × 32: sector 10,000 slot 2 lands at
    // byte 5,120,064. Slots 0 to 15 fill one sector, and slot 16 would be the next sector's first
    // slot.
    void Put(std::uint64_t sector, std::uint32_t slot, const Entry& entry) {
        std::copy(entry.begin(), entry.end(), bytes_.begin() + Offset(sector) + slot * 32);
    }
    // A directory's first sector: "." naming the cluster, ".." the parent.
    void PutDirectoryStart(std::uint64_t sector, std::uint32_t cluster, std::uint32_t parent) {
        // The dot pair takes slots 0 and 1, names padded to the eleven characters of a short name.
        // Parent 0 stands for the root.
        Put(sector, 0, FolderEntry(".          ", cluster));
        Put(sector, 1, FolderEntry("..         ", parent));
    }
    // Raw bytes from the sector's first byte on. A span longer than 512 runs into the following
    // sectors, as the 16,384 random bytes do over 32 sectors.
    void Fill(std::uint64_t sector, std::span<const std::uint8_t> bytes) {
        std::copy(bytes.begin(), bytes.end(), bytes_.begin() + Offset(sector));
    }
    // A read-only 512-byte view, the unit handed to ExamineDirectoryStart and
    // ExamineDirectorySector.
    std::span<const std::uint8_t> Sector(std::uint64_t sector) const {
        return std::span(bytes_).subspan(Offset(sector), kSectorBytes);
    }
    const std::vector<std::uint8_t>& Bytes() const { return bytes_; }
    // The writable overload lets a test replace the whole area, as the boot-sector test does with
    // a synthetic volume's bytes.
    std::vector<std::uint8_t>& Bytes() { return bytes_; }

private:
    static std::size_t Offset(std::uint64_t sector) {
        return static_cast<std::size_t>(sector * kSectorBytes);
    }
    std::vector<std::uint8_t> bytes_;
};

// Keeps the engine behind a unique_ptr so Begin and SweepArea can hand it back by moving the
// pointer; -> and * reach the engine itself.
struct Engine {
    std::unique_ptr<CProfessionalFatRecovery> engine = std::make_unique<CProfessionalFatRecovery>();
    CProfessionalFatRecovery* operator->() { return engine.get(); }
    CProfessionalFatRecovery& operator*() { return *engine; }
};

// An engine opened on the area with a fresh sweep begun.
Engine Begin(const Area& area) {
    Engine engine;
    engine->SetScanFolder(korvane::test::FreshScanFolder());
    EXPECT_EQ(engine->OpenReader(std::make_unique<platform::MemoryBlockReader>(area.Bytes()), 1),
              0);
    // Nothing is examined here: the test feeds sectors through the Examine calls and calls
    // FinishSweep itself before reading results.
    EXPECT_EQ(engine->BeginSweep(""), 0);
    return engine;
}

// Opens the engine the same way as Begin, but the whole area goes through test::Sweep, so tests
// using it only read results.
Engine SweepArea(const Area& area) {
    Engine engine;
    engine->SetScanFolder(korvane::test::FreshScanFolder());
    EXPECT_EQ(engine->OpenReader(std::make_unique<platform::MemoryBlockReader>(area.Bytes()), 1),
              0);
    EXPECT_EQ(test::Sweep(*engine, area.Bytes()), 0);
    return engine;
}

// Two starts fixing the layout of the example: 8 sectors per cluster,
// cluster 2 at sector 9,976.
constexpr std::uint64_t kFirstStart = 10000;
// Cluster 5 at 10,000 and cluster 9 at 10,032 give (10,032 − 10,000) / (9 − 5) = 8 sectors per
// cluster, and cluster 2 at 10,000 − 3 × 8 = 9,976.
constexpr std::uint64_t kSecondStart = 10032;
constexpr std::uint64_t kExampleDataStart = 9976;

// Sector of a cluster under the example layout: cluster 12 is 9,976 + 10 × 8 = 10,056, and cluster
// 13 is 10,064.
std::uint64_t ExampleClusterSector(std::uint32_t cluster) {
    return kExampleDataStart + std::uint64_t{cluster - 2} * 8;
}

TEST(ProfessionalFat, TwoDirectoryStartsFixTheLayoutAndPlaceTheFilesOfTheFirst) {
    Area area(10200);
    area.PutDirectoryStart(kFirstStart, 5, 0);
    area.Put(kFirstStart, 2, FileEntry("FIRST   TXT", 12, 3 * 4096 - 100));
    area.PutDirectoryStart(kSecondStart, 9, 0);
    area.Put(kSecondStart, 2, FileEntry("SECOND  TXT", 20, 10));
    Engine engine = Begin(area);

    // One start alone fixes nothing: FIRST waits as a pending file and no item is written yet.
    engine->ExamineDirectoryStart(area.Sector(kFirstStart), kFirstStart);
    EXPECT_TRUE(engine->Candidates().empty());
    EXPECT_EQ(engine->PendingFileCount(), 1u);
    EXPECT_EQ(engine->GetItemCount(), 0u);

    // Cluster 9 at 10,032 pairs with cluster 5 at 10,000 into the single candidate.
    engine->ExamineDirectoryStart(area.Sector(kSecondStart), kSecondStart);
    ASSERT_EQ(engine->Candidates().size(), 1u);
    EXPECT_EQ(engine->Candidates()[0], (GeometryCandidate{8, kExampleDataStart, 0}));
    // The first directory's file was placed by the new layout, the second's
    // at once.
    EXPECT_EQ(engine->PendingFileCount(), 0u);
    EXPECT_EQ(engine->GetItemCount(), 2u);
    ASSERT_EQ(engine->FinishSweep(), 0);

    const std::vector<ScanItem> files = AllFiles(*engine);
    const ScanItem* first = Named(files, "first.txt");
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(Copy(first->sourceKind), 3u);
    // 8 sectors per cluster × 512 bytes.
    EXPECT_EQ(Copy(first->clusterSize), 4096);
    // dataOffset is cluster 2's sector, and entrySector is the sector holding FIRST's entry.
    EXPECT_EQ(Copy(first->dataOffset), kExampleDataStart);
    EXPECT_EQ(Copy(first->volumeBase), 0u);
    EXPECT_EQ(Copy(first->entrySector), kFirstStart);
}

TEST(ProfessionalFat, PairsOfStartsThatImplyNoLayoutGiveNone) {
    struct Case {
        std::uint32_t firstCluster;
        std::uint64_t firstSector;
        std::uint32_t secondCluster;
        std::uint64_t secondSector;
    };
    // Sector distance over cluster distance: 12 / 4 = 3; 10 / 3 is not whole; equal clusters give
    // no distance; 256 / 1 = 256 is rejected; 128 / 1 = 128 would put cluster 2 at 100 − 998 ×
    // 128, below sector 0.
    const Case cases[] = {
        {5, 10000, 9, 10012},    // 3 sectors per cluster
        {5, 10000, 8, 10010},    // no whole number of sectors per cluster
        {5, 10000, 5, 10064},    // the same cluster twice
        {5, 10000, 6, 10256},    // 256 sectors per cluster
        {1000, 100, 1001, 228},  // cluster 2 would lie before the device
    };
    // Each case gets its own area and engine, so no start from an earlier case can pair.
    for (const Case& c : cases) {
        Area area(10300);
        area.PutDirectoryStart(c.firstSector, c.firstCluster, 0);
        area.PutDirectoryStart(c.secondSector, c.secondCluster, 0);
        Engine engine = Begin(area);
        engine->ExamineDirectoryStart(area.Sector(c.firstSector), c.firstSector);
        engine->ExamineDirectoryStart(area.Sector(c.secondSector), c.secondSector);
        // The message names the failing case by its first cluster and second sector.
        EXPECT_TRUE(engine->Candidates().empty()) << c.firstCluster << " " << c.secondSector;
    }
}

TEST(ProfessionalFat, ALaterStartWithASmallerClusterStillGivesTheLayout) {
    Area area(10200);
    // The reverse of the example: cluster 9 is written at 10,000 and cluster 5 at 10,032. The gap
    // of 32 sectors over 4 clusters still gives 8 sectors per cluster.
    area.PutDirectoryStart(kFirstStart, 9, 0);
    area.PutDirectoryStart(kSecondStart, 5, 0);
    Engine engine = Begin(area);
    engine->ExamineDirectoryStart(area.Sector(kFirstStart), kFirstStart);
    engine->ExamineDirectoryStart(area.Sector(kSecondStart), kSecondStart);
    // The larger cluster goes with the later sector: 9 at 10,032 and 5 at
    // 10,000, whichever start named which.
    ASSERT_EQ(engine->Candidates().size(), 1u);
    EXPECT_EQ(engine->Candidates()[0], (GeometryCandidate{8, kExampleDataStart, 0}));
}

// A lone directory start (cluster 5 at sector 10,000) gives the example's
// layout when exactly one cluster size puts a folder around it where it was
// written; nothing around it gives no layout.
TEST(ProfessionalFat, OneStartGivesTheLayoutItsFoldersAgreeOn) {
    // Each case writes its surroundings through a captureless lambda kept as a plain function
    // pointer. found tells whether the lone start should yield the example layout.
    struct Case {
        const char* what;
        std::uint32_t parent;
        void (*surround)(Area&);
        bool found;
    };
    // Under the example layout cluster 2 lies at 9,976, cluster 3 at 9,984 and cluster 9 at
    // 10,032. Any other cluster size would look for these folders at sectors where nothing is
    // written.
    const Case cases[] = {
        {"its parent opens with its own dot pair", 3,
         [](Area& area) { area.PutDirectoryStart(ExampleClusterSector(3), 3, 0); }, true},
        {"the root at cluster 2 lists it", 0,
         [](Area& area) { area.Put(ExampleClusterSector(2), 0, FolderEntry("SOUNDS     ", 5)); },
         true},
        {"a sub-folder it lists names it with its \"..\"", 0,
         [](Area& area) {
             // Slot 3, after the dot pair and TONE in slot 2.
             area.Put(kFirstStart, 3, FolderEntry("INNER      ", 9));
             area.PutDirectoryStart(ExampleClusterSector(9), 9, 5);
         },
         true},
        {"a sub-folder whose \"..\" names another folder", 0,
         [](Area& area) {
             area.Put(kFirstStart, 3, FolderEntry("INNER      ", 9));
             // Its ".." names 7, not 5, so it does not confirm the start at 10,000.
             area.PutDirectoryStart(ExampleClusterSector(9), 9, 7);
         },
         false},
        {"nothing around it", 3, [](Area&) {}, false},
    };
    for (const Case& c : cases) {
        Area area(10200);
        area.PutDirectoryStart(kFirstStart, 5, c.parent);
        area.Put(kFirstStart, 2, FileEntry("TONE    WAV", 12, 100));
        c.surround(area);
        Engine engine = Begin(area);
        engine->ExamineDirectoryStart(area.Sector(kFirstStart), kFirstStart);
        // Without a layout TONE stays pending: one file waiting and no candidate.
        if (!c.found) {
            EXPECT_TRUE(engine->Candidates().empty()) << c.what;
            EXPECT_EQ(engine->PendingFileCount(), 1u) << c.what;
            continue;
        }
        ASSERT_EQ(engine->Candidates().size(), 1u) << c.what;
        EXPECT_EQ(engine->Candidates()[0], (GeometryCandidate{8, kExampleDataStart, 0})) << c.what;
        // With the layout found, TONE is placed at once and nothing waits.
        EXPECT_EQ(engine->PendingFileCount(), 0u) << c.what;
    }
}

TEST(ProfessionalFat, TheBootSectorGivesTheFirstLayoutAndTheRootCluster) {
    // FAT32 with 64 one-sector clusters: a FAT of 66 × 4 = 264 bytes fits in one sector after 32
    // reserved ones, so cluster 2 is sector 33.
    test::SyntheticFatVolume volume(true, 64);
    std::vector<std::uint8_t> bytes = volume.Bytes();
    // The root directory at cluster 5.
    platform::StoreLe32(bytes.data() + 44, 5);
    Area area(bytes.size() / kSectorBytes);
    area.Bytes() = bytes;
    // With one sector per cluster, cluster 5 is three sectors after cluster 2, at sector 36.
    const std::uint64_t rootSector = volume.FirstDataSector() + 3;
    area.Put(rootSector, 0, FolderEntry("OLDVOLUME  ", 0));
    // Byte 11 of an entry is its attribute. Overwriting the folder attribute turns the first entry
    // into a volume label, which the root listing must leave out.
    area.Bytes()[rootSector * kSectorBytes + 11] = kAttributeVolumeLabel;
    area.Put(rootSector, 1, FileEntry("TOP     TXT", 9, 100));
    Engine engine = SweepArea(area);

    ASSERT_FALSE(engine->Candidates().empty());
    // The boot sector's layout, one sector per cluster from the first data sector, comes first
    // among the candidates.
    EXPECT_EQ(engine->Candidates()[0], (GeometryCandidate{1, volume.FirstDataSector(), 0}));
    EXPECT_EQ(engine->RootCluster(), 5u);
    // Only top.txt is in the root, so the label was not listed and the root was read at cluster 5
    // rather than cluster 2.
    const std::vector<ScanItem> root = Children(*engine, nullptr, 0);
    ASSERT_EQ(root.size(), 1u);
    EXPECT_EQ(results::NameText(root[0].name), "top.txt");
}

TEST(ProfessionalFat, AFat16BootSectorPutsTheRootAtClusterZero) {
    // FAT16 keeps its root in 32 fixed sectors before the data area, so the root cluster is 0.
    // Here cluster 2 sits at 4 + 1 + 32 = 37.
    test::SyntheticFatVolume volume(false, 64);
    Area area(volume.TotalSectors());
    area.Bytes() = volume.Bytes();
    Engine engine = Begin(area);
    // ReadBootSector alone gives the candidate, with no sector examined.
    ASSERT_EQ(engine->ReadBootSector(), 0);
    EXPECT_EQ(engine->RootCluster(), 0u);
    ASSERT_EQ(engine->Candidates().size(), 1u);
    EXPECT_EQ(engine->Candidates()[0].DataStart(), volume.FirstDataSector());
}

// A directory start at cluster 5 whose first sector ends with the two
// parts of a long name; the short entry they belong to opens the sector
// given.
constexpr std::string_view kLongName = "a-name-crossing-sector.txt";
// Eleven characters, eight of name and three of extension with no dot, as a short entry stores
// them. The long name's 26 characters fill two 13-character parts.
constexpr std::string_view kShortName = "A-NAME~1TXT";

void PutNameEndingSector(Area& area, std::uint64_t start) {
    area.PutDirectoryStart(start, 5, 0);
    // Slots 2 to 13 hold twelve fillers, FILL1002TXT to FILL1013TXT, each at cluster 0 with size
    // 0. This leaves the name parts in the sector's last two slots.
    for (std::uint32_t slot = 2; slot < 14; ++slot) {
        area.Put(start, slot, FileEntry("FILL" + std::to_string(1000 + slot) + "TXT", 0, 0));
    }
    // The checksum comes from the short entry's name, which is not written in this sector. Both
    // parts therefore match whichever sector's first entry carries that name.
    const std::uint8_t checksum = ShortNameChecksum(FileEntry(kShortName, 30, 5));
    // Parts are stored last first: 0x42 marks part 2 as the final one (0x40 | 2), holding
    // characters 13 to 25. Part 1, holding characters 0 to 12, follows.
    area.Put(start, 14, test::LongNamePart(0x42, kLongName.substr(13), checksum));
    area.Put(start, 15, test::LongNamePart(0x01, kLongName.substr(0, 13), checksum));
}

TEST(ProfessionalFat, ALongNameWhosePartsEndASectorIsJoinedWithTheNext) {
    Area area(10200);
    // The starts of clusters 3 and 4, at 9,984 and 9,992, give the example layout before cluster 5
    // at 10,000 is read.
    area.PutDirectoryStart(ExampleClusterSector(3), 3, 0);
    area.PutDirectoryStart(ExampleClusterSector(4), 4, 0);
    const std::uint64_t start = ExampleClusterSector(5);
    PutNameEndingSector(area, start);
    // The short entry opens sector 10,001, the next sector of the same cluster.
    area.Put(start + 1, 0, FileEntry(kShortName, 30, 5));
    Engine engine = SweepArea(area);
    const std::vector<ScanItem> files = AllFiles(*engine);
    EXPECT_NE(Named(files, kLongName), nullptr);
    // The short name must not appear on its own beside the joined long name.
    EXPECT_EQ(Named(files, "a-name~1.txt"), nullptr);
    // Nothing is left carried over once the sweep ends.
    EXPECT_EQ(engine->CarryCount(), 0u);
}

TEST(ProfessionalFat, ALongNameIsJoinedWithASectorKeptFromEarlier) {
    Area area(10200);
    // The continuation lies before any layout is known and before the
    // area's cluster 2: nothing places it when it is met.
    constexpr std::uint64_t kEarlier = 50;
    // Slot 0 holds the entry the long name ends on, and slot 1 holds a second file that must come
    // through with it.
    area.Put(kEarlier, 0, FileEntry(kShortName, 30, 5));
    area.Put(kEarlier, 1, FileEntry("AFTER   TXT", 31, 5));
    area.PutDirectoryStart(ExampleClusterSector(3), 3, 0);
    area.PutDirectoryStart(ExampleClusterSector(4), 4, 0);
    PutNameEndingSector(area, ExampleClusterSector(5));
    Engine engine = Begin(area);
    test::ExamineSectors(*engine, area.Bytes());
    // All kept bytes are released before FinishSweep is called.
    EXPECT_EQ(engine->SavedSectorBytes(), 0u);
    ASSERT_EQ(engine->FinishSweep(), 0);
    const std::vector<ScanItem> files = AllFiles(*engine);
    EXPECT_NE(Named(files, kLongName), nullptr);
    EXPECT_NE(Named(files, "after.txt"), nullptr);
    // The kept sector was used once, not read again on its own: the twelve
    // fillers, the long name and the file after it.
    EXPECT_EQ(Named(files, "a-name~1.txt"), nullptr);
    EXPECT_EQ(files.size(), 14u);
}

TEST(ProfessionalFat, FilesOfADirectoryNeverFoundLandInALostFolderNamedAfterItsCluster) {
    Area area(10200);
    // Cluster 5 holds cluster 9 (its ".."), but its entry for 9 is gone.
    area.PutDirectoryStart(kFirstStart, 5, 0);
    // Cluster 9's ".." names 5, so DEEP's folder nests inside cluster 5's folder.
    area.PutDirectoryStart(kSecondStart, 9, 5);
    area.Put(kSecondStart, 2, FileEntry("DEEP    TXT", 20, 10));
    Engine engine = SweepArea(area);
    const std::vector<ScanItem> root = Children(*engine, nullptr, 0);
    ASSERT_EQ(root.size(), 1u);
    EXPECT_EQ(results::NameText(root[0].name), "LostFolder5");
    EXPECT_EQ(Copy(root[0].isDirectory), 1u);
    // Children's third argument grows by one at each level down: 0 for the root, then 1, then 2.
    const std::vector<ScanItem> five = Children(*engine, &root[0], 1);
    ASSERT_EQ(five.size(), 1u);
    EXPECT_EQ(results::NameText(five[0].name), "LostFolder9");
    const std::vector<ScanItem> nine = Children(*engine, &five[0], 2);
    ASSERT_EQ(nine.size(), 1u);
    EXPECT_EQ(results::NameText(nine[0].name), "deep.txt");
    std::string path;
    // ComposePath gives the folders leading to the item, each ending in a backslash, without the
    // item's own name. 260 is passed as the limit.
    ASSERT_EQ(engine->ComposePath(&nine[0], path, 260), 0);
    EXPECT_EQ(path, "LostFolder5\\LostFolder9\\");
}

TEST(ProfessionalFat, AFolderFoundAsAnEntryKeepsItsName) {
    Area area(10200);
    area.PutDirectoryStart(kFirstStart, 5, 0);
    // Cluster 5 lists REPORTS at cluster 9, and cluster 9's start answers with ".." 5. Folder 9
    // therefore takes that name, in lower case, instead of LostFolder9.
    area.Put(kFirstStart, 2, FolderEntry("REPORTS    ", 9));
    area.PutDirectoryStart(kSecondStart, 9, 5);
    area.Put(kSecondStart, 2, FileEntry("DEEP    TXT", 20, 10));
    // A folder that holds no found file is never written.
    area.Put(kFirstStart, 3, FolderEntry("EMPTY      ", 40));
    Engine engine = SweepArea(area);
    const std::vector<ScanItem> root = Children(*engine, nullptr, 0);
    ASSERT_EQ(root.size(), 1u);
    const std::vector<ScanItem> five = Children(*engine, &root[0], 1);
    // A count of 1 shows that EMPTY, at cluster 40 with no start and no file, was left out.
    ASSERT_EQ(five.size(), 1u);
    EXPECT_EQ(results::NameText(five[0].name), "reports");
    EXPECT_EQ(Children(*engine, &five[0], 2).size(), 1u);
}

TEST(ProfessionalFat, DeletedEntriesThatLostTheirHighWordFindItInTheOldData) {
    // One sector per cluster, cluster 2 at sector 99; the directory at
    // cluster 6 lists a deleted photo and a deleted folder whose entries
    // kept only their low words (5 and 7).
    constexpr std::uint64_t kDataStart = 99;
    // One sector per cluster from sector 99: cluster 3 is 100, 5 is 102, 0x10005 is 65,638 and
    // 0x10007 is 65,640.
    const auto sectorOf = [](std::uint32_t cluster) { return kDataStart + cluster - 2; };
    // Two sectors past cluster 0x10007's start make 65,642 sectors, enough to hold clusters above
    // 0xFFFF.
    Area area(sectorOf(0x10007) + 2);
    area.PutDirectoryStart(sectorOf(3), 3, 0);
    area.PutDirectoryStart(sectorOf(4), 4, 0);
    area.PutDirectoryStart(sectorOf(6), 6, 0);
    // 0xE5 as the first name byte marks a deleted entry. It replaces the name's first letter,
    // which comes back as "!".
    area.Put(sectorOf(6), 2, FileEntry("\xE5HOTO   JPG", 5, 300));
    area.Put(sectorOf(6), 3, FolderEntry("\xE5LBUM      ", 7));
    constexpr char kJpeg[] =
        "\xFF\xD8\xFF\xE0\x00\x10JFIF\x00\x01\x01\x00\x00\x01\x00\x01\x00\x00"
        "\xFF\xDA\x00\x08\x01\x01\x00\x00\x3F\x00";
    // The bytes go to cluster 0x10005, and nothing is written at cluster 5 (sector 102). sizeof −
    // 1 drops the literal's closing zero byte.
    area.Fill(sectorOf(0x10005),
              std::span(reinterpret_cast<const std::uint8_t*>(kJpeg), sizeof kJpeg - 1));
    // The old directory at 0x10007 names 6 as its parent, tying it to the listing at cluster 6.
    area.PutDirectoryStart(sectorOf(0x10007), 0x10007, 6);
    area.Put(sectorOf(0x10007), 2, FileEntry("INSIDE  TXT", 9, 10));
    Engine engine = SweepArea(area);

    const std::vector<ScanItem> files = AllFiles(*engine);
    const ScanItem* photo = Named(files, "!hoto.jpg");
    ASSERT_NE(photo, nullptr);
    // fsId holds the full cluster: high word 1 above the kept low word 5.
    EXPECT_EQ(Copy(photo->fsId), 0x10005u);
    EXPECT_EQ(Copy(photo->state), 1u);
    const std::vector<ScanItem> root = Children(*engine, nullptr, 0);
    ASSERT_EQ(root.size(), 1u);
    // Nothing lists cluster 6, so it becomes LostFolder6. The starts of 3 and 4 only fix the
    // layout.
    EXPECT_EQ(results::NameText(root[0].name), "LostFolder6");
    const std::vector<ScanItem> six = Children(*engine, &root[0], 1);
    const ScanItem* album = Named(six, "!lbum");
    ASSERT_NE(album, nullptr);
    EXPECT_EQ(Copy(album->fsId), 0x10007u);
    EXPECT_EQ(Children(*engine, album, 2).size(), 1u);
}

TEST(ProfessionalFat, TheSectorOneClusterAfterTheCurrentRunStillBelongsToIt) {
    Area area(10200);
    area.PutDirectoryStart(kFirstStart, 5, 0);
    area.PutDirectoryStart(kSecondStart, 9, 0);
    // A directory's later cluster (12), and the sector one cluster after
    // its first, which the layout would otherwise take for cluster 13.
    const std::uint64_t run = ExampleClusterSector(12);
    // Cluster 12 at 10,056 carries no dot pair, so it is not a start. ONE sits in its first slot.
    area.Put(run, 0, FileEntry("ONE     TXT", 40, 10));
    // Sector 10,064 is cluster 13 under the layout, yet TWO must count with cluster 12's run.
    area.Put(run + 8, 0, FileEntry("TWO     TXT", 41, 10));
    Engine engine = SweepArea(area);
    const std::vector<ScanItem> root = Children(*engine, nullptr, 0);
    ASSERT_EQ(root.size(), 1u);
    EXPECT_EQ(results::NameText(root[0].name), "LostFolder12");
    // Both files land in LostFolder12, and no folder is made for cluster 13.
    EXPECT_EQ(Children(*engine, &root[0], 1).size(), 2u);
}

TEST(ProfessionalFat, WithoutAnyLayoutNothingIsWritten) {
    Area area(10200);
    // A single start with nothing around it, so no layout is ever fixed and both files stay
    // unwritten.
    area.PutDirectoryStart(kFirstStart, 5, 0);
    area.Put(kFirstStart, 2, FileEntry("FIRST   TXT", 12, 100));
    area.Put(kFirstStart + 1, 0, FileEntry("SECOND  TXT", 13, 100));
    Engine engine = SweepArea(area);
    EXPECT_TRUE(engine->Candidates().empty());
    EXPECT_EQ(engine->GetItemCount(), 0u);
    EXPECT_TRUE(Children(*engine, nullptr, 0).empty());
}

TEST(ProfessionalFat, AFileIsReadFromConsecutiveClustersCutToItsSizeOrTheDevicesEnd) {
    Area area(10200);
    area.PutDirectoryStart(kFirstStart, 5, 0);
    // 12,188 bytes: three 4,096-byte clusters, the last cut 100 bytes short.
    const std::uint32_t size = 3 * 4096 - 100;
    area.Put(kFirstStart, 2, FileEntry("FIRST   TXT", 12, size));
    // The same first cluster, with size 4,294,967,295, far past the device's end.
    area.Put(kFirstStart, 3, FileEntry("HUGE    BIN", 12, UINT32_MAX));
    area.PutDirectoryStart(kSecondStart, 9, 0);
    // 16,384 random bytes from seed 7, covering clusters 12 to 15, which are sectors 10,056 to
    // 10,087.
    const std::vector<std::uint8_t> data = korvane::test::RandomBytes(4 * 4096, 7);
    area.Fill(ExampleClusterSector(12), data);
    Engine engine = SweepArea(area);
    const std::vector<ScanItem> files = AllFiles(*engine);
    // The last whole cluster starts at 9,976 + 27 × 8 = 10,192, and its 8 sectors end at 10,200,
    // so it is cluster 29. Clusters 12 through 29 make 18 clusters.
    const struct {
        const char* name;
        platform::Status status;
        std::size_t bytes;
    } cases[] = {
        {"first.txt", 0, size},
        // Clusters 12 to 29, the last whole one of the 10,200 sectors: the
        // copy ends there and is reported short.
        {"huge.bin", platform::kErrorHandleEof, 18 * 4096},
    };
    for (const auto& c : cases) {
        const ScanItem* file = Named(files, c.name);
        ASSERT_NE(file, nullptr) << c.name;
        korvane::test::TemporaryFolder output;
        EXPECT_EQ(engine->RecoverItem(file, output.Join(c.name), 0), c.status) << c.name;
        // A copy reported short keeps what exists, named as unfinished.
        const std::vector<std::uint8_t> recovered = korvane::test::ReadWholeFile(
            output.Join(c.status == 0 ? std::string(c.name) : c.name + std::string(".partial")));
        ASSERT_EQ(recovered.size(), c.bytes) << c.name;
        // Only the first 16,384 bytes are random. Beyond them huge.bin reads the area's zeros,
        // which are not compared.
        const std::size_t compared = std::min(recovered.size(), data.size());
        EXPECT_TRUE(std::equal(data.begin(), data.begin() + compared, recovered.begin())) << c.name;
    }
}

TEST(ProfessionalFat, OperationsBeforeAnySweepAnswerWithoutAStore) {
    // This engine is never opened on a reader and never swept.
    CProfessionalFatRecovery engine;
    std::vector<ScanItem> children;
    // With no parent, level 0 succeeds with an empty list while level 1 is refused.
    EXPECT_EQ(engine.ListChildren(nullptr, 0, children), 0);
    EXPECT_EQ(engine.ListChildren(nullptr, 1, children), platform::kErrorInvalidParameter);
    EXPECT_EQ(engine.GetItemCount(), 0u);
    std::string path;
    EXPECT_EQ(engine.ComposePath(nullptr, path, 260), platform::kErrorInvalidParameter);
    EXPECT_EQ(engine.SetListCallback(nullptr, nullptr), platform::kErrorInvalidParameter);
    // Scan with an empty argument also answers 0.
    EXPECT_EQ(engine.Scan(""), 0);
}

TEST(ProfessionalFat, ParentChainsThatLoopEnd) {
    Area area(10200);
    // 5 and 9 name each other as parent; 13 names itself.
    area.PutDirectoryStart(kFirstStart, 5, 9);
    area.Put(kFirstStart, 2, FileEntry("A       TXT", 20, 10));
    area.PutDirectoryStart(kSecondStart, 9, 5);
    area.Put(kSecondStart, 2, FileEntry("B       TXT", 21, 10));
    area.PutDirectoryStart(ExampleClusterSector(13), 13, 13);
    area.Put(ExampleClusterSector(13), 2, FileEntry("C       TXT", 22, 10));
    Engine engine = SweepArea(area);
    // All three files come out, so neither loop keeps the sweep from ending.
    EXPECT_EQ(AllFiles(*engine).size(), 3u);
    // Recovering a folder of the loop ends too.
    std::vector<ScanItem> folders;
    engine->ListByType(".other", folders);
    korvane::test::TemporaryFolder output;
    // Each root child is recovered. The statuses are not checked; the test needs only these calls
    // to return.
    for (const ScanItem& root : Children(*engine, nullptr, 0)) {
        engine->RecoverItem(&root, output.Join(std::string(results::NameText(root.name))), 0);
    }
}

TEST(ProfessionalFat, StartsImplyingAbsurdLayoutsAndRandomDotPairsDoNoHarm) {
    Area area(4096);
    // The fixed seed 11 makes every run build the same sectors.
    std::mt19937 random(11);
    // Random sectors made to pass the dot-pair test, naming random and
    // extreme clusters and parents.
    for (std::uint64_t sector = 0; sector < 4096; ++sector) {
        // Random content comes first, so the sectors left without a dot pair (every third one)
        // stay pure noise.
        std::vector<std::uint8_t> bytes = korvane::test::RandomBytes(kSectorBytes, random());
        area.Fill(sector, bytes);
        if (sector % 3 == 0) continue;
        // Every seventh sector names one of 0xFFFFFFFC to 0xFFFFFFFF, and the rest name a random
        // 32-bit cluster.
        const std::uint32_t cluster = sector % 7 == 0 ? 0xFFFFFFFFu - random() % 4 : random();
        // Every fifth sector names itself as parent, and the rest name a random one.
        area.PutDirectoryStart(sector, cluster, sector % 5 == 0 ? cluster : random());
    }
    Engine engine = SweepArea(area);
    EXPECT_LE(engine->Candidates().size(), GeometryCandidates::kMaximumCandidates);
    // At most one item per entry slot: 4,096 sectors × 16 slots = 65,536.
    EXPECT_LE(engine->GetItemCount(), 4096u * 16);
}

TEST(ProfessionalFat, SectorsNoLayoutPlacesAreKeptOnlyUpToTheirBound) {
    // One sector holding one file entry, LOOSE at cluster 7, with no dot pair.
    Area area(1);
    area.Put(0, 0, FileEntry("LOOSE   TXT", 7, 10));
    Engine engine = Begin(area);
    // A million sectors that look like directory entries.
    for (std::uint64_t sector = 0; sector < 1000000; ++sector) {
        // The same bytes are reported at each sector number. With no layout none can be placed, so
        // each one is offered for keeping.
        engine->ExamineDirectorySector(area.Sector(0), sector);
    }
    EXPECT_EQ(engine->SavedSectorBytes(), SavedSectors::kMaximumBytes);
    // Those left out are counted, for the scan's result to tell.
    EXPECT_EQ(engine->Shortfall().sectorsNotKept,
              1000000 - SavedSectors::kMaximumBytes / area.Sector(0).size());
    ASSERT_EQ(engine->FinishSweep(), 0);
    // FinishSweep releases the kept sectors and, with no layout, still writes nothing.
    EXPECT_EQ(engine->SavedSectorBytes(), 0u);
    EXPECT_EQ(engine->GetItemCount(), 0u);
}

TEST(ProfessionalFat, FilesWaitingForALayoutAreKeptOnlyUpToTheirBound) {
    Area area(1);
    // A start naming cluster 7, then fourteen files in slots 2 to 15, F1000002TXT to F1000015TXT.
    area.PutDirectoryStart(0, 7, 0);
    for (std::uint32_t slot = 2; slot < 16; ++slot) {
        area.Put(0, slot, FileEntry("F" + std::to_string(1000000 + slot) + "TXT", 8, 10));
    }
    Engine engine = Begin(area);
    // Starts of one cluster never pair into a layout.
    const std::size_t starts = CProfessionalFatRecovery::kMaximumPendingFiles / 14 + 100;
    for (std::uint64_t sector = 0; sector < starts; ++sector) {
        // Starts at sectors 0, 8, 16 and so on, each repeating the same 14 files.
        engine->ExamineDirectoryStart(area.Sector(0), sector * 8);
    }
    EXPECT_EQ(engine->PendingFileCount(), CProfessionalFatRecovery::kMaximumPendingFiles);
    EXPECT_EQ(engine->Shortfall().filesNotKept,
              starts * 14 - CProfessionalFatRecovery::kMaximumPendingFiles);
    EXPECT_TRUE(engine->Candidates().empty());
    ASSERT_EQ(engine->FinishSweep(), 0);
    // The pending files are dropped at the end, since no layout ever came.
    EXPECT_EQ(engine->GetItemCount(), 0u);
}

}  // namespace
}  // namespace korvane::fat
