/*
 * Checks CScanResultStore, which keeps one scan's findings as three files in a scan folder. The
 * files hold fixed-size ScanItem records, a relation text mapping each parent key (folder id and
 * level) to its children's item indexes, and folder-name entries. Items are appended and numbered
 * from 1. Records go to disk 200 at a time and on Flush; the relation text is written on Flush and
 * when the store closes. Reading lists a key's children, lists or visits files by extension
 * filter, counts files below a key, and composes a file's folder path. Damaged or oversized files
 * still open with whatever can be read.
 */
#include "results/scan_result_store.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/file.h"
#include "support/fixtures.h"

namespace korvane::results {
namespace {

// A quick-scan store name; its companion files add "_Relation" and "_DirInfo".
constexpr const char* kStoreName = "Fast_2048_2026121416 5";

class ScanResultStoreTest : public ::testing::Test {
protected:
    std::string Folder() const { return folder_.Path() + "/1/"; }
    std::string RecordsPath() const { return Folder() + kStoreName; }
    std::string RelationPath() const { return RecordsPath() + "_Relation"; }
    std::string FolderNamePath() const { return RecordsPath() + "_DirInfo"; }
    std::string RelationText() const {
        const std::vector<std::uint8_t> bytes = test::ReadWholeFile(RelationPath());
        // The relation file is text, so its bytes are compared as a string.
        return {bytes.begin(), bytes.end()};
    }
    void WriteRelationText(const std::string& text) const {
        test::WriteWholeFile(RelationPath(), {text.begin(), text.end()});
    }

    void Open(CScanResultStore& store) {
        ASSERT_EQ(store.OpenStoreIn(Folder(), kStoreName), platform::kSuccess);
    }

    // Adds an item under its parent and returns its itemIndex.
    static std::uint32_t Add(CScanResultStore& store, RelationKey parent, std::string_view name,
                             std::uint32_t fsId, bool folder = false, std::uint32_t state = 1) {
        ScanItem* item = store.AppendItem();
        // AppendItem hands out the next record with its index already set to the new item count,
        // so indexes start at 1.
        EXPECT_NE(item, nullptr);
        // Packed fields are compared by value: gtest would bind a reference
        // to a misaligned member.
        EXPECT_EQ(+item->itemIndex, store.ItemCount());
        item->fsId = fsId;
        item->isDirectory = folder ? 1 : 0;
        item->state = state;
        item->clusterSize = -1;
        StoreNameText(item->name, name);
        const std::uint32_t index = item->itemIndex;
        // The key is split back into folder id and level. Only a folder passes its name, which
        // gives it a folder-name entry.
        store.AddRelation(FsIdOfKey(parent), LevelOfKey(parent), index, fsId,
                          folder ? std::optional<std::string_view>(name) : std::nullopt);
        return index;
    }

    static std::vector<std::string> Names(const std::vector<ScanItem>& items) {
        std::vector<std::string> names;
        for (const ScanItem& item : items) names.emplace_back(NameText(item.name));
        return names;
    }

    static std::vector<std::string> Children(CScanResultStore& store, RelationKey key) {
        std::vector<ScanItem> children;
        EXPECT_EQ(store.ListChildren(key, children), platform::kSuccess);
        return Names(children);
    }

    static std::vector<std::string> ByType(CScanResultStore& store, const std::string& filter) {
        std::vector<ScanItem> items;
        // ListByType returns 1 on success rather than a status code.
        EXPECT_EQ(store.ListByType(filter, items), 1);
        return Names(items);
    }

    static std::vector<std::string> PathOf(CScanResultStore& store, std::uint32_t itemIndex) {
        // Only itemIndex is set. ComposePath finds the item by index in the relation lists and
        // returns the enclosing folders, nearest first.
        ScanItem item{};
        item.itemIndex = itemIndex;
        std::vector<ScanItem> folders;
        EXPECT_EQ(store.ComposePath(&item, folders), platform::kSuccess);
        return Names(folders);
    }

    // A small NTFS-like tree:
    //   root (5): notes.txt, Photos/ (30), b.jpg (state 0)
    //   Photos:   a.jpg, Old/ (31)
    //   Old:      c.png
    void AddTree(CScanResultStore& store) {
        // A folder's children use its id with a level one deeper than the list it sits in. Photos
        // sits in the root's level 0, so its children are at level 1.
        Add(store, kNtfsRootKey, "notes.txt", 40);
        Add(store, kNtfsRootKey, "Photos", 30, true);
        Add(store, kNtfsRootKey, "b.jpg", 41, false, 0);
        Add(store, MakeRelationKey(30, 1), "a.jpg", 42);
        Add(store, MakeRelationKey(30, 1), "Old", 31, true);
        Add(store, MakeRelationKey(31, 2), "c.png", 43);
    }

    test::TemporaryFolder folder_;
};

TEST_F(ScanResultStoreTest, AScanThatFoundNothingCanBeListedFlushedAndReopened) {
    {
        CScanResultStore store;
        Open(store);
        // Key 0 on an empty store lists nothing rather than failing.
        EXPECT_TRUE(Children(store, 0).empty());
        std::uint32_t count = 7;
        EXPECT_EQ(store.CountFiles(0, count), platform::kSuccess);
        // The count is overwritten, not added to.
        EXPECT_EQ(count, 0u);
        EXPECT_EQ(store.Flush(), platform::kSuccess);
    }
    for (const std::string& path : {RecordsPath(), RelationPath(), FolderNamePath()}) {
        // Flushing an empty store leaves all three files empty.
        EXPECT_EQ(std::filesystem::file_size(path), 0u) << path;
    }
    CScanResultStore reopened;
    Open(reopened);
    EXPECT_EQ(reopened.ItemCount(), 0u);
    EXPECT_TRUE(Children(reopened, 0).empty());
}

TEST_F(ScanResultStoreTest, FilesHoldTheRecordsTheRelationTextAndTheFolderNames) {
    {
        CScanResultStore store;
        Open(store);
        Add(store, kNtfsRootKey, "report.doc", 64);
        EXPECT_EQ(store.Flush(), platform::kSuccess);
        // The relation text is rewritten at each Flush.
        EXPECT_EQ(RelationText(), " | 5 - [1]");
        Add(store, kNtfsRootKey, "Docs", 38, true);
        Add(store, MakeRelationKey(38, 1), "inner.txt", 65);
    }
    // Additions made after the Flush reach the file when the store closes.
    EXPECT_EQ(RelationText(), " | 5 - [1,2] | 4294967334 - [3]");

    const std::vector<std::uint8_t> records = test::ReadWholeFile(RecordsPath());
    // Records are raw ScanItem structs in index order, so record 2 starts one record size in.
    ASSERT_EQ(records.size(), 3 * sizeof(ScanItem));
    ScanItem second;
    std::memcpy(&second, records.data() + sizeof(ScanItem), sizeof second);
    EXPECT_EQ(+second.itemIndex, 2u);
    EXPECT_EQ(+second.fsId, 38u);
    EXPECT_EQ(NameText(second.name), "Docs");

    const std::vector<std::uint8_t> names = test::ReadWholeFile(FolderNamePath());
    // Only the folder produced a folder-name entry.
    ASSERT_EQ(names.size(), sizeof(DirNameEntry));
    DirNameEntry entry;
    std::memcpy(&entry, names.data(), sizeof entry);
    EXPECT_EQ(+entry.fsId, 38u);
    EXPECT_EQ(+entry.itemIndex, 2u);
    EXPECT_EQ(NameText(entry.name), "Docs");

    struct stat status {};
    ASSERT_EQ(::stat(RecordsPath().c_str(), &status), 0);
    // The store files and the scan folder are private to the owner.
    EXPECT_EQ(status.st_mode & 0777, 0600u);
    ASSERT_EQ(::stat(Folder().c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 0777, 0700u);
}

TEST_F(ScanResultStoreTest, RecordsAreWrittenTwoHundredAtATime) {
    CScanResultStore store;
    Open(store);
    for (int i = 0; i < 200; ++i) Add(store, kNtfsRootKey, "f.txt", 100 + i);
    // The first 200 records stay in memory; the 201st append writes them out.
    EXPECT_EQ(std::filesystem::file_size(RecordsPath()), 0u);
    Add(store, kNtfsRootKey, "g.txt", 300);
    EXPECT_EQ(std::filesystem::file_size(RecordsPath()), 200 * sizeof(ScanItem));
    EXPECT_EQ(store.ItemCount(), 201u);
    EXPECT_EQ(store.Flush(), platform::kSuccess);
    // Flush writes out the remainder.
    EXPECT_EQ(std::filesystem::file_size(RecordsPath()), 201 * sizeof(ScanItem));
}

TEST_F(ScanResultStoreTest, ChildrenSortFilesBeforeFoldersByNameWithoutCase) {
    CScanResultStore store;
    Open(store);
    Add(store, kNtfsRootKey, "b", 10, true);
    Add(store, kNtfsRootKey, "c", 11);
    Add(store, kNtfsRootKey, "A", 12, true);
    Add(store, kNtfsRootKey, "B", 13);
    // Files come first, then folders, each sorted by name without case: B before c, and A before
    // b.
    EXPECT_EQ(Children(store, kNtfsRootKey), (std::vector<std::string>{"B", "c", "A", "b"}));
}

TEST_F(ScanResultStoreTest, PhotosWhoseContentDidNotMatchAreHiddenButCounted) {
    CScanResultStore store;
    Open(store);
    AddTree(store);
    Add(store, kNtfsRootKey, "d.jpg", 44, false, 1);
    Add(store, kNtfsRootKey, "e.txt", 45, false, 0);  // state 0 hides photos only
    Add(store, kNtfsRootKey, "f.", 46, false, 0);     // no extension to judge by
    // b.jpg is hidden because it is a state-0 item with a photo extension. e.txt and "f." are
    // listed despite state 0.
    EXPECT_EQ(Children(store, 0),
              (std::vector<std::string>{"d.jpg", "e.txt", "f.", "notes.txt", "Photos"}));
    // Listing by type also hides b.jpg, and it sorts items from all folders together by name.
    EXPECT_EQ(ByType(store, "*.jpg|*.png"), (std::vector<std::string>{"a.jpg", "c.png", "d.jpg"}));
    std::uint32_t count = 0;
    EXPECT_EQ(store.CountFiles(kNtfsRootKey, count), platform::kSuccess);
    // Counting descends into folders and includes b.jpg: notes, b, a, c, d, e and f make 7.
    EXPECT_EQ(count, 7u);  // b.jpg included
    EXPECT_EQ(store.CountFiles(MakeRelationKey(30, 1), count), platform::kSuccess);
    // Below Photos the count is a.jpg plus c.png inside Old.
    EXPECT_EQ(count, 2u);
}

TEST_F(ScanResultStoreTest, KeyZeroIsTheFirstKeyAndAnUnknownKeyListsNothing) {
    CScanResultStore store;
    Open(store);
    AddTree(store);
    // Key 0 lists the same as the root key, which is the smallest key present.
    EXPECT_EQ(Children(store, 0), Children(store, kNtfsRootKey));
    EXPECT_EQ(Children(store, MakeRelationKey(30, 1)), (std::vector<std::string>{"a.jpg", "Old"}));

    const std::string before = RelationText();
    EXPECT_TRUE(Children(store, MakeRelationKey(42, 2)).empty());
    // An unknown key lists nothing, and the listing leaves the relation file as it was.
    EXPECT_EQ(RelationText(), before);
}

TEST_F(ScanResultStoreTest, ListingsAppendAndSortTheWholeOutput) {
    CScanResultStore store;
    Open(store);
    AddTree(store);
    std::vector<ScanItem> items(1);
    StoreNameText(items[0].name, "m.jpg");
    // The prefilled m.jpg is kept, and the whole output is sorted together.
    EXPECT_EQ(store.ListByType("*.jpg", items), 1);
    EXPECT_EQ(Names(items), (std::vector<std::string>{"a.jpg", "m.jpg"}));
}

TEST_F(ScanResultStoreTest, ReopeningGivesTheSameAnswersAndNumberingContinues) {
    const RelationKey keys[] = {0, kNtfsRootKey, MakeRelationKey(30, 1), MakeRelationKey(31, 2)};
    std::vector<std::vector<std::string>> listings;
    {
        CScanResultStore store;
        Open(store);
        AddTree(store);
        for (const RelationKey key : keys) listings.push_back(Children(store, key));
    }
    CScanResultStore store;
    Open(store);
    // Reopening reads the six records and the relation text back.
    EXPECT_EQ(store.ItemCount(), 6u);
    for (std::size_t i = 0; i < std::size(keys); ++i) {
        EXPECT_EQ(Children(store, keys[i]), listings[i]) << "key " << keys[i];
    }
    EXPECT_EQ(PathOf(store, 6), (std::vector<std::string>{"Old", "Photos"}));

    // A resumed scan adds to the same numbering.
    EXPECT_EQ(Add(store, MakeRelationKey(31, 2), "z.png", 50), 7u);
    EXPECT_EQ(Children(store, MakeRelationKey(31, 2)),
              (std::vector<std::string>{"c.png", "z.png"}));
    std::uint32_t count = 0;
    EXPECT_EQ(store.CountFiles(0, count), platform::kSuccess);
    // Counting from key 0 follows the root: notes.txt, b.jpg, a.jpg, c.png and z.png.
    EXPECT_EQ(count, 5u);
}

TEST_F(ScanResultStoreTest, ComposePathCollectsTheFoldersNearestFirst) {
    CScanResultStore store;
    Open(store);
    AddTree(store);
    EXPECT_EQ(PathOf(store, 6), (std::vector<std::string>{"Old", "Photos"}));
    EXPECT_EQ(PathOf(store, 4), (std::vector<std::string>{"Photos"}));
    EXPECT_TRUE(PathOf(store, 1).empty());   // in the root
    // An index that appears in no list has no folders, and the call still succeeds.
    EXPECT_TRUE(PathOf(store, 99).empty());  // in no list
    std::vector<ScanItem> folders;
    // A null item is refused.
    EXPECT_EQ(store.ComposePath(nullptr, folders), platform::kErrorInvalidParameter);

    // Folders added after the first path are found too.
    const std::uint32_t deeper = Add(store, MakeRelationKey(31, 2), "New", 32, true);
    // New (id 32) sits in Old's level-2 list, so its own children are at level 3.
    const std::uint32_t file = Add(store, MakeRelationKey(32, 3), "d.png", 51);
    EXPECT_EQ(PathOf(store, file), (std::vector<std::string>{"New", "Old", "Photos"}));
    EXPECT_EQ(PathOf(store, deeper), (std::vector<std::string>{"Old", "Photos"}));
}

TEST_F(ScanResultStoreTest, ComposePathFindsFolderRecordsWithoutNameEntries) {
    CScanResultStore store;
    Open(store);
    Add(store, kNtfsRootKey, "x.txt", 60);
    // A folder registered without its name (a lost folder, say).
    ScanItem* folder = store.AppendItem();
    folder->fsId = 70;
    folder->isDirectory = 1;
    StoreNameText(folder->name, "Lost70");
    // The relation is added with no name, so id 70 has no folder-name entry.
    store.AddRelation(5, 0, folder->itemIndex, 70);
    const std::uint32_t inner = Add(store, MakeRelationKey(70, 1), "y.txt", 71);
    // Lacking a name entry, the path falls back to the folder record with id 70.
    EXPECT_EQ(PathOf(store, inner), (std::vector<std::string>{"Lost70"}));

    // A parent that has neither a name entry nor a folder record.
    const std::uint32_t orphan = Add(store, MakeRelationKey(999, 1), "z.txt", 72);
    ScanItem item{};
    item.itemIndex = orphan;
    std::vector<ScanItem> folders;
    // A parent known neither by a name entry nor by a folder record fails the whole path.
    EXPECT_EQ(store.ComposePath(&item, folders), platform::kErrorInvalidParameter);
}

TEST_F(ScanResultStoreTest, ComposePathOfALoopingChainEnds) {
    CScanResultStore store;
    Open(store);
    Add(store, kNtfsRootKey, "root.txt", 1000);
    // Folder A (fsId 20) lies in B (21), and B in A: a damaged volume.
    const std::uint32_t a = Add(store, MakeRelationKey(21, 2), "A", 20, true);
    Add(store, MakeRelationKey(20, 1), "B", 21, true);
    const std::uint32_t file = Add(store, MakeRelationKey(20, 1), "f.txt", 22);
    // From f.txt the chain goes to A, then B, and stops instead of circling back to A.
    EXPECT_EQ(PathOf(store, file), (std::vector<std::string>{"A", "B"}));
    EXPECT_EQ(PathOf(store, a), (std::vector<std::string>{"B"}));
}

TEST_F(ScanResultStoreTest, FindFolderRecordSkipsFilesWithTheSameId) {
    CScanResultStore store;
    Open(store);
    // 250 files fill past the first chunk of 200 records.
    for (int i = 0; i < 250; ++i) Add(store, kNtfsRootKey, "n.txt", 1000 + i);
    Add(store, kNtfsRootKey, "samefile.txt", 77);
    Add(store, kNtfsRootKey, "Folder77", 77, true);  // past the first chunk of 200
    ScanItem found{};
    // 252 counts the 250 files, then samefile.txt, then the folder. The file with id 77 is passed
    // over.
    EXPECT_EQ(store.FindFolderRecord(77, found), platform::kSuccess);
    EXPECT_EQ(NameText(found.name), "Folder77");
    EXPECT_EQ(+found.itemIndex, 252u);
    // Id 1003 belongs only to a file, so the search fails.
    EXPECT_EQ(store.FindFolderRecord(1003, found), platform::kErrorInvalidParameter);
    EXPECT_EQ(NameText(found.name), "n.txt");  // the last record with that id
    EXPECT_EQ(store.FindFolderRecord(5555, found), platform::kErrorInvalidParameter);
}

TEST_F(ScanResultStoreTest, ListByTypeFiltersByExtensionAndOther) {
    CScanResultStore store;
    Open(store);
    Add(store, kNtfsRootKey, "README", 1);    // no extension
    Add(store, kNtfsRootKey, "data.xyz", 2);  // in no category
    Add(store, kNtfsRootKey, "clip.jp", 3);   // only a part of "jpg" and "jp2"
    Add(store, kNtfsRootKey, "Song.MP3", 4);
    Add(store, kNtfsRootKey, "photo.jpeg", 5);
    Add(store, kNtfsRootKey, "report.pdf", 6);
    Add(store, kNtfsRootKey, "Folder.xyz", 7, true);  // folders are never listed
    Add(store, kNtfsRootKey, "broken.tif", 8, false, 0);

    // ".other" takes names with no extension or with one in no category. "jp" is compared whole,
    // so it counts as other. Extensions match without case, folders and the state-0 tif are never
    // listed, an empty filter lists nothing, and the output is sorted without case.
    const struct {
        const char* filter;
        std::vector<std::string> expected;
    } cases[] = {
        {".other", {"clip.jp", "data.xyz", "README"}},
        {"*.mp3", {"Song.MP3"}},
        {"*.jpg|*.jpeg|*.tif", {"photo.jpeg"}},
        {"*.pdf|.other", {"clip.jp", "data.xyz", "README", "report.pdf"}},
        {"*.jp", {"clip.jp"}},
        {"", {}},
    };
    for (const auto& c : cases) EXPECT_EQ(ByType(store, c.filter), c.expected) << c.filter;
}

TEST_F(ScanResultStoreTest, VisitByTypeHandsOverWhatListByTypeListsInItsOrder) {
    CScanResultStore store;
    Open(store);
    // Names that only their ninth byte or their case tells apart, equal
    // names, folders, and thousands of records in shuffled order, read
    // back across many runs of consecutive records.
    for (const char* name : {"report-2024-b.txt", "Report-2024-a.txt", "same.txt", "SAME.txt",
                             "same.txt", "a.jpg", "z"}) {
        Add(store, kNtfsRootKey, name, 1);
    }
    Add(store, kNtfsRootKey, "folder.txt", 2, true);
    for (std::uint32_t i = 0; i < 3000; ++i) {
        // 7919 and 3000 share no factor, so (i × 7919) mod 3000 takes each value from 0 to 2999
        // exactly once, in scrambled order.
        Add(store, kNtfsRootKey, "n" + std::to_string((i * 7919) % 3000) + ".txt", 3 + i);
    }
    for (const char* filter : {"*.txt", "*.txt|.other", "*.jpg", ""}) {
        std::vector<ScanItem> listed;
        EXPECT_EQ(store.ListByType(filter, listed), 1);
        std::vector<std::pair<std::string, std::uint32_t>> expected;
        for (const ScanItem& item : listed)
            expected.emplace_back(NameText(item.name), std::uint32_t{item.itemIndex});
        std::vector<std::pair<std::string, std::uint32_t>> visited;
        // VisitByType must hand over each item in exactly the order ListByType returns, and it
        // also returns 1.
        EXPECT_EQ(store.VisitByType(filter,
                                    [&](const ScanItem& item) {
                                        visited.emplace_back(NameText(item.name),
                                                             std::uint32_t{item.itemIndex});
                                    }),
                  1);
        EXPECT_EQ(visited, expected) << filter;
    }
    // Names sort without case, so n0.txt comes before the report and same names.
    EXPECT_EQ(ByType(store, "*.txt").front(), "n0.txt");
}

TEST_F(ScanResultStoreTest, OtherIsNotComputedForRecordsFilesOf128MiB) {
    std::filesystem::create_directories(Folder());
    test::WriteWholeFile(RecordsPath(), {});
    // resize_file makes the records file exactly kOtherListingLimitBytes long, which reads back as
    // zero-filled records.
    std::filesystem::resize_file(RecordsPath(), kOtherListingLimitBytes);  // sparse zero records
    CScanResultStore store;
    Open(store);
    // The new record is numbered after every zero-filled record.
    const std::uint32_t index = Add(store, kNtfsRootKey, "notes.txt", 1);
    EXPECT_EQ(index, kOtherListingLimitBytes / sizeof(ScanItem) + 1);
    // The zero records have no extension: ".other" would take them all.
    EXPECT_EQ(ByType(store, "*.txt|.other"), (std::vector<std::string>{"notes.txt"}));
}

TEST_F(ScanResultStoreTest, ListByTypeReportsProgressAndStopsWhenAsked) {
    CScanResultStore store;
    Open(store);
    // 500 records make two full chunks of 200 plus a last chunk of 100.
    for (int i = 0; i < 500; ++i) Add(store, kNtfsRootKey, "f.txt", static_cast<std::uint32_t>(i));
    struct Progress {
        std::vector<int> percents;
        bool stop = false;
    } progress;
    store.SetListCallback(
        [](void* context, int percent, int zero) {
            EXPECT_EQ(zero, 0);
            auto* p = static_cast<Progress*>(context);
            p->percents.push_back(percent);
            // A nonzero return asks the listing to stop.
            return p->stop ? 1 : 0;
        },
        &progress);
    std::vector<ScanItem> items;
    EXPECT_EQ(store.ListByType("*.txt", items), 1);
    EXPECT_EQ(items.size(), 500u);
    // Progress is reported after each chunk: 200 of 500 is 40, 400 is 80, then 100 at the end.
    EXPECT_EQ(progress.percents, (std::vector<int>{40, 80, 100}));

    progress = {.percents = {}, .stop = true};
    items.clear();
    EXPECT_EQ(store.ListByType("*.txt", items), 1);
    // Stopping after the first chunk keeps its 200 items, and ListByType still returns 1.
    EXPECT_EQ(items.size(), 200u);
    EXPECT_EQ(progress.percents, std::vector<int>{40});
}

TEST_F(ScanResultStoreTest, AnUnopenedStoreTakesNothingAndListsNothing) {
    CScanResultStore store;
    // An unopened store hands out no record, and ListByType returns 0 with nothing listed.
    EXPECT_EQ(store.AppendItem(), nullptr);
    std::vector<ScanItem> items;
    EXPECT_EQ(store.ListByType("*.txt", items), 0);
    EXPECT_TRUE(items.empty());
}

TEST_F(ScanResultStoreTest, ARecordsWriteErrorIsReportedAndLeavesTheOtherFilesAlone) {
    std::filesystem::create_directories(Folder());
    // The records file is a link to /dev/full, where every write fails for lack of space.
    std::filesystem::create_symlink("/dev/full", RecordsPath());
    CScanResultStore store;
    Open(store);
    Add(store, kNtfsRootKey, "a.txt", 1);
    // The failed records write is reported as kErrorDiskFull, and the relation file stays empty.
    EXPECT_EQ(store.Flush(), platform::kErrorDiskFull);
    EXPECT_EQ(std::filesystem::file_size(RelationPath()), 0u);
}

TEST_F(ScanResultStoreTest, DamagedFilesOpenAndListWhatTheyCan) {
    {
        CScanResultStore store;
        Open(store);
        AddTree(store);
    }
    // Half a record at the end, a relation text naming records that do not
    // exist, half a folder-name entry, and a name without its NUL.
    std::vector<std::uint8_t> records = test::ReadWholeFile(RecordsPath());
    // The first record's name fills its whole field with no NUL.
    std::memset(records.data() + offsetof(ScanItem, name), 'n', kScanItemNameBytes);
    records.resize(records.size() + sizeof(ScanItem) / 2, 0xEE);
    test::WriteWholeFile(RecordsPath(), records);
    // Indexes 0, -1 and 99999 name no record and are skipped, and b.jpg (3) is left out. Key
    // 4294967326 is Photos, id 30 at level 1, and its unclosed list keeps only 4, which is ended
    // by a comma.
    const std::string text = " | 5 - [1,0,-1,99999,2] garbage | 4294967326 - [4,5";
    WriteRelationText(text);
    std::vector<std::uint8_t> names = test::ReadWholeFile(FolderNamePath());
    names.resize(names.size() + 100, 'q');
    test::WriteWholeFile(FolderNamePath(), names);

    CScanResultStore store;
    Open(store);
    // The half record is not counted.
    EXPECT_EQ(store.ItemCount(), 6u);
    // The unterminated name comes back cut to 259 bytes.
    EXPECT_EQ(Children(store, 0), (std::vector<std::string>{std::string(259, 'n'), "Photos"}));
    EXPECT_EQ(Children(store, MakeRelationKey(30, 1)), std::vector<std::string>{"a.jpg"});
    // The next record lands at its own place, over the half record.
    EXPECT_EQ(Add(store, MakeRelationKey(31, 2), "new.png", 60), 7u);
    EXPECT_EQ(store.Flush(), platform::kSuccess);
    // Seven whole records show the half record was overwritten rather than kept before the new
    // one.
    EXPECT_EQ(std::filesystem::file_size(RecordsPath()), 7 * sizeof(ScanItem));
    // Old (5) was in the list cut short, so the path ends there.
    EXPECT_EQ(PathOf(store, 7), std::vector<std::string>{"Old"});
}

TEST_F(ScanResultStoreTest, ARelationFileFarLargerThanItsRecordsNeedIsReadOnlyInPart) {
    std::filesystem::create_directories(Folder());
    // 3 MiB of spaces come before the only entry.
    std::string text(3 << 20, ' ');
    text += " | 9 - [1]";
    WriteRelationText(text);
    CScanResultStore store;
    Open(store);
    Add(store, kNtfsRootKey, "a.txt", 1);
    EXPECT_EQ(store.Flush(), platform::kSuccess);
    // Key 9 is never read, so the Flush rewrite holds only the new root entry.
    EXPECT_EQ(RelationText(), " | 5 - [1]");
}

TEST_F(ScanResultStoreTest, ARelationTextRepeatingARecordListsItBoundedTimes) {
    {
        CScanResultStore store;
        Open(store);
        Add(store, kNtfsRootKey, "a.txt", 1);
    }
    std::string text = " | 5 - [";
    for (int i = 0; i < 20000; ++i) text += "1,";
    WriteRelationText(text + "1]");
    CScanResultStore store;
    Open(store);
    std::vector<ScanItem> children;
    EXPECT_EQ(store.ListChildren(0, children), platform::kSuccess);
    // Of the 20001 copies of index 1 in the text, the listing returns 1025.
    EXPECT_EQ(children.size(), 1u + 1024u);
}

TEST_F(ScanResultStoreTest, CountFilesVisitsEachKeyOnce) {
    CScanResultStore store;
    Open(store);
    // Every level holds two folders with the same id and one file: walked
    // naively this doubles at each of 40 levels.
    for (std::uint32_t level = 0; level < 40; ++level) {
        // Level 0 is the root. Every deeper level uses folder id 10, so both folders at a level
        // point to the same next key.
        const RelationKey key = MakeRelationKey(level == 0 ? 5 : 10, level);
        Add(store, key, "dir", 10, true);
        Add(store, key, "dir", 10, true);
        Add(store, key, "f.txt", 11);
    }
    std::uint32_t count = 0;
    EXPECT_EQ(store.CountFiles(kNtfsRootKey, count), platform::kSuccess);
    // Visiting each key once finds one file per level, 40 in all, where following every folder
    // would mean 2^40 walks.
    EXPECT_EQ(count, 40u);
}

}  // namespace
}  // namespace korvane::results
