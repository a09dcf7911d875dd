#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/block_reader.h"
#include "platform/errors.h"
#include "results/callbacks.h"
#include "results/dir_name_entry.h"
#include "results/path_lookup.h"
#include "results/relation_text.h"
#include "results/scan_item.h"

namespace korvane::results {

using platform::Status;

// Records are written 200 at a time.
inline constexpr std::size_t kWriteBufferRecords = 200;
inline constexpr std::size_t kWriteBufferBytes = kWriteBufferRecords * sizeof(ScanItem);
static_assert(kWriteBufferBytes == 69200);

// The "other" category is not computed for records files of this size and
// above.
inline constexpr std::uint64_t kOtherListingLimitBytes = 128ULL << 20;

// Companion files of a store named N: N holds the records, N + "_Relation"
// the relation text, N + "_DirInfo" the folder names.
inline constexpr std::string_view kRelationFileSuffix = "_Relation";
inline constexpr std::string_view kFolderNameFileSuffix = "_DirInfo";

// What one engine found, kept on disk so that a scan of any size uses little
// memory and can be reopened later without scanning again.
//
// - The records file holds the ScanItem records back to back; record n
//   (its itemIndex, from 1) starts at byte (n-1)*346. Records are only
//   appended, through a buffer of 200.
// - The relation map (parent key -> itemIndex list, in registration order)
//   and the folder-name table stay in memory and are written to their files
//   by Flush; found items themselves are never held in memory.
//
// During a scan an engine calls only AppendItem and AddRelation; the
// listings flush first, so they see everything handed out. One thread uses
// a store at a time; it has no locks. Destruction flushes.
class CScanResultStore {
public:
    CScanResultStore();
    ~CScanResultStore();
    CScanResultStore(const CScanResultStore&) = delete;
    CScanResultStore& operator=(const CScanResultStore&) = delete;

    // Opens the store of this name in a scan folder ("/" separated; a
    // missing final "/" is added), creating the folder and the files where
    // missing. An existing store is loaded: numbering continues after its
    // records, and its relations and folder names come back. 0, 8 when the
    // write buffer cannot be had (the store is open but takes no items), or
    // the error of creating the folder or opening the files.
    Status OpenStoreIn(const std::string& scanFolder, const std::string& name);

    // The next record slot, zero-filled but for its itemIndex, which is the
    // new record count: record n lies at byte (n-1)*346 of the file. Fill
    // the slot completely before any other call on the store. Null when the
    // store has no write buffer (not opened, or out of memory) or its
    // numbering is exhausted.
    ScanItem* AppendItem();

    // Registers an item under the parent folder's key (parent level << 32 |
    // parent fsId). A folder passes its name as well, which is kept with the
    // folder's own fsId and itemIndex for composing paths.
    void AddRelation(std::uint32_t parentFsId, std::uint32_t parentLevel, std::uint32_t itemIndex,
                     std::uint32_t itemFsId,
                     std::optional<std::string_view> folderName = std::nullopt);

    // Writes the buffered records, then, where they changed, the relation
    // text and the folder names (each file rewritten from its start). 0 or
    // the first write error; a records write error leaves the other two
    // files alone.
    Status Flush();

    // Drops the records after the first count with their relations and
    // folder names, as if they had never been appended, and writes the
    // files so: a scan resumed from a position saved at that count finds
    // them again. Relations are registered as their records are appended,
    // so what remains is what the store held at that count. 0 (also when
    // the store holds no more than count) or the first write error.
    Status KeepFirst(std::uint32_t count);

    // The records listed under a key (key 0: the first key of the map, which
    // is the root list), appended to children in list order, leaving out
    // photos whose content did not match (state 0); then the whole of
    // children is sorted for listing. 0, or the read error that ended the
    // listing (what was read stays in children). A key that is not in the
    // map lists nothing.
    Status ListChildren(RelationKey key, std::vector<ScanItem>& children);

    // The files below a key, folders followed breadth first, each key
    // visited once (key 0 as above). Hidden photos count. A read error ends
    // that key's list and becomes the result; the walk goes on.
    Status CountFiles(RelationKey key, std::uint32_t& count);

    // Scans the records file for the first folder record with this fsId. 0
    // when found; 87 when not (folder then holds the last file record with
    // that fsId, if any) or when a read fails; the error when the file
    // cannot be sized.
    Status FindFolderRecord(std::uint32_t fsId, ScanItem& folder);

    // Appends the chain of folders that holds the item, nearest first; a
    // copy built from a folder-name entry carries that entry's name,
    // itemIndex and fsId only. An item in the root list adds nothing. The
    // walk ends at a folder it collected already, so a looping chain from a
    // damaged volume ends too. 87 for a null item, or FindFolderRecord's
    // error for a folder that has neither name entry nor record.
    Status ComposePath(const ScanItem* item, std::vector<ScanItem>& folders);

    // Appends the files whose extension the filter asks for (".other" for
    // files of no category; see TypeFilter), in file order, reporting
    // progress after every 200 records to the listing callback, whose
    // nonzero answer stops the reading; then the whole of items is sorted
    // for listing. 1 when the records file was read (also when stopped), 0
    // when it could not be.
    int ListByType(const std::string& filter, std::vector<ScanItem>& items);
    // The same records handed to visit one at a time, in the same order,
    // without holding them all: only what sorting needs is kept.
    int VisitByType(const std::string& filter,
                    const std::function<void(const ScanItem& item)>& visit);
    void SetListCallback(ListProgressCallback callback, void* context);

    // Records in the store, those still buffered included.
    std::uint32_t ItemCount() const { return recordCount_; }

private:
    void Reset();
    Status WriteBufferedRecords();
    Status WriteRelationText();
    Status WriteFolderNames();
    void LoadRelationText();
    void LoadFolderNames();
    // Reads the files the filter takes in file order, calling
    // onRecord(index, record) for each; ListByType's result.
    template <typename OnRecord>
    int ReadMatching(const std::string& filter, OnRecord onRecord);
    // Reads the records of these indexes, calling visit for each; indexes
    // that name no record are passed over. 0 or the first read error.
    template <typename Visit>
    Status ReadRecords(const std::vector<std::uint32_t>& indexes, Visit visit);
    const std::vector<std::uint32_t>* ListOf(RelationKey key) const;

    std::optional<platform::FileBlockReader> records_;
    std::optional<platform::FileBlockReader> relationFile_;
    std::optional<platform::FileBlockReader> folderNameFile_;

    std::unique_ptr<ScanItem[]> buffer_;
    std::size_t bufferedRecords_ = 0;
    std::uint32_t recordCount_ = 0;

    RelationMap relations_;
    std::vector<DirNameEntry> folderNames_;
    bool relationsChanged_ = false;
    bool folderNamesChanged_ = false;
    PathLookup pathLookup_;

    ListProgressCallback listCallback_ = nullptr;
    void* listContext_ = nullptr;
};

}  // namespace korvane::results
