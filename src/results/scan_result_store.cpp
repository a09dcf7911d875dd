/*
 * Keeps one scan's results on disk. There is a file of raw ScanItem records numbered from 1, a
 * relation text file mapping a parent key (fsId and level) to its children's record numbers, and
 * an optional folder-name file. OpenStoreIn resets the store, opens the files and loads relations
 * and folder names into memory. AppendItem hands out numbered slots of a write buffer that is
 * written at the records' own offsets when full. AddRelation updates the in-memory maps and the
 * path lookup, and Flush writes pending records, then rewrites each text only when it changed.
 * Readers such as ListChildren, CountFiles and ReadMatching flush first so the file holds every
 * record.
 */
#include "results/scan_result_store.h"

#include <algorithm>
#include <cstring>
#include <deque>
#include <limits>
#include <new>
#include <unordered_set>

#include "disk/read_fully.h"
#include "platform/app_folders.h"
#include "platform/text_encoding.h"
#include "results/listing_order.h"
#include "results/scan_log.h"
#include "results/type_filter.h"

namespace korvane::results {
namespace {

// Records are the raw bytes of ScanItem, read and written through byte views of ScanItem arrays.
constexpr std::uint64_t kRecordBytes = sizeof(ScanItem);

// A relation text needs fewer than 64 bytes per record (an index of at most
// 11 characters and its comma, and at most one key text of 28 per record);
// a larger file is damaged, and only this much of it is read.
constexpr std::uint64_t kRelationTextBytesPerRecord = 64;
// With 1,000 records the relation text is read up to 64,000 + 1,048,576 bytes.
constexpr std::uint64_t kRelationTextSlackBytes = 1 << 20;
// Every record is registered once, and every folder-name entry belongs to
// a folder record: more of either comes from damage and is not loaded.
constexpr std::uint64_t kRelationSlackIndexes = 1024;
constexpr std::uint64_t kFolderNameSlackEntries = 1024;
// Folder-name entries are read 200 at a time through one reused vector.
constexpr std::size_t kFolderNamesPerRead = 200;
// The relation text is written in pieces of about this size.
constexpr std::size_t kRelationWriteBytes = 1 << 20;

// Record numbers start at 1: record 1 sits at offset 0 and record 3 at twice the record size.
// ReadRecords skips number 0 before calling this.
std::uint64_t RecordOffset(std::uint32_t itemIndex) {
    return (std::uint64_t{itemIndex} - 1) * kRecordBytes;
}

std::uint8_t* BytesOf(ScanItem* items) { return reinterpret_cast<std::uint8_t*>(items); }

// A record read back from the file ends its name inside the field, whatever
// the file held, so that no one reads past it.
void TerminateName(ScanItem& item) { item.name[kScanItemNameBytes - 1] = '\0'; }

// On failure the reader is left as it was; after Reset it is empty.
Status OpenFile(const std::string& path, std::optional<platform::FileBlockReader>& reader) {
    platform::File file;
    if (const Status status = platform::File::OpenForUpdate(path, file);
        status != platform::kSuccess) {
        return status;
    }
    reader.emplace(std::move(file));
    return platform::kSuccess;
}

}  // namespace

CScanResultStore::CScanResultStore() = default;

// Pending records and changed texts are written on destruction; errors are dropped here.
CScanResultStore::~CScanResultStore() { Flush(); }

void CScanResultStore::Reset() {
    // The old files get their pending records and changed texts before their handles are closed.
    Flush();
    records_.reset();
    relationFile_.reset();
    folderNameFile_.reset();
    buffer_.reset();
    bufferedRecords_ = 0;
    recordCount_ = 0;
    relations_.clear();
    folderNames_.clear();
    relationsChanged_ = false;
    folderNamesChanged_ = false;
    pathLookup_.Clear();
}

Status CScanResultStore::OpenStoreIn(const std::string& scanFolder, const std::string& name) {
    Reset();
    // The scan folder is created with the scan log's owner-only mode; an existing folder is
    // accepted.
    if (const Status status = platform::CreateDirectoryTree(scanFolder, kScanLogFolderMode);
        status != platform::kSuccess && status != platform::kErrorAlreadyExists) {
        return status;
    }
    // Accepts the folder with or without its trailing "/".
    const std::string folder = scanFolder.ends_with('/') ? scanFolder : scanFolder + "/";
    const std::string recordsPath = folder + name;
    if (const Status status = OpenFile(recordsPath, records_); status != platform::kSuccess) {
        return status;
    }
    if (const Status status =
            OpenFile(recordsPath + std::string(kRelationFileSuffix), relationFile_);
        status != platform::kSuccess) {
        records_.reset();
        return status;
    }
    std::uint64_t recordsBytes = 0;
    if (const Status status = records_->Size(recordsBytes); status != platform::kSuccess) {
        records_.reset();
        relationFile_.reset();
        return status;
    }
    // A partial record at the end (an interrupted write) is not counted; new
    // records are written at the places their numbers give, over it.
    recordCount_ = static_cast<std::uint32_t>(std::min<std::uint64_t>(
        recordsBytes / kRecordBytes, std::numeric_limits<std::uint32_t>::max()));
    // Runs after recordCount_ is known, because the read limit and the index cap depend on it.
    LoadRelationText();

    Status result = platform::kSuccess;
    buffer_.reset(new (std::nothrow) ScanItem[kWriteBufferRecords]);
    // Without the write buffer the store still opens for reading; AppendItem then answers null and
    // the caller gets the memory error.
    if (!buffer_) result = platform::kErrorNotEnoughMemory;

    // The folder names only shorten path composition; a store without them
    // still works.
    if (OpenFile(recordsPath + std::string(kFolderNameFileSuffix), folderNameFile_) ==
        platform::kSuccess) {
        LoadFolderNames();
    }
    return result;
}

void CScanResultStore::LoadRelationText() {
    std::uint64_t size = 0;
    // A missing or empty relation file leaves relations_ empty.
    if (relationFile_->Size(size) != platform::kSuccess || size == 0) return;
    const std::uint64_t limit =
        std::uint64_t{recordCount_} * kRelationTextBytesPerRecord + kRelationTextSlackBytes;
    std::string text(std::min(size, limit), '\0');
    std::uint64_t bytesRead = 0;
    disk::ReadChunked(*relationFile_, 0, reinterpret_cast<std::uint8_t*>(text.data()), text.size(),
                      bytesRead);
    // A short read shrinks the text to what arrived, and only that is parsed.
    text.resize(bytesRead);
    // The parser is given a cap of recordCount_ + 1,024 indexes.
    relations_ = ParseRelationText(text, recordCount_ + kRelationSlackIndexes);
}

void CScanResultStore::LoadFolderNames() {
    std::uint64_t size = 0;
    if (folderNameFile_->Size(size) != platform::kSuccess) return;
    // For example, 50 records allow at most 1,074 entries, however long the file is.
    const std::uint64_t entries =
        std::min(size / sizeof(DirNameEntry), recordCount_ + kFolderNameSlackEntries);
    std::vector<DirNameEntry> chunk(kFolderNamesPerRead);
    for (std::uint64_t first = 0; first < entries; first += kFolderNamesPerRead) {
        const std::uint64_t count = std::min<std::uint64_t>(kFolderNamesPerRead, entries - first);
        std::uint64_t bytesRead = 0;
        disk::ReadChunked(*folderNameFile_, first * sizeof(DirNameEntry),
                          reinterpret_cast<std::uint8_t*>(chunk.data()),
                          count * sizeof(DirNameEntry), bytesRead);
        const std::uint64_t complete = bytesRead / sizeof(DirNameEntry);
        for (std::uint64_t i = 0; i < complete; ++i) {
            // Each name is cut off inside its field, as TerminateName does for records.
            chunk[i].name[kScanItemNameBytes - 1] = '\0';
            folderNames_.push_back(chunk[i]);
        }
        // A short read ends loading; the complete entries read so far are kept.
        if (complete < count) return;
    }
}

ScanItem* CScanResultStore::AppendItem() {
    // Null when there is no buffer or every u32 number is taken, since number 0 is never used.
    if (!buffer_ || recordCount_ == std::numeric_limits<std::uint32_t>::max()) return nullptr;
    // The scan goes on when a write fails; the records of that buffer are
    // lost, and the next buffer still lands where its numbers say.
    if (bufferedRecords_ == kWriteBufferRecords) WriteBufferedRecords();
    // The slot is zeroed and given the next number. The caller must fill it before the next
    // AppendItem or Flush writes the buffer and reuses the slot.
    ScanItem* slot = &buffer_[bufferedRecords_++];
    std::memset(static_cast<void*>(slot), 0, sizeof(ScanItem));
    slot->itemIndex = ++recordCount_;
    return slot;
}

void CScanResultStore::AddRelation(std::uint32_t parentFsId, std::uint32_t parentLevel,
                                   std::uint32_t itemIndex, std::uint32_t itemFsId,
                                   std::optional<std::string_view> folderName) {
    // Duplicates are not checked: the same child added twice is listed twice.
    const RelationKey key = MakeRelationKey(parentFsId, parentLevel);
    relations_[key].push_back(itemIndex);
    relationsChanged_ = true;
    pathLookup_.AddRelation(key, itemIndex, recordCount_);
    if (!folderName) return;
    // The folder name is stored under the item's own fsId, so ComposePath can name this folder as
    // a parent without scanning the records file.
    DirNameEntry entry{.fsId = itemFsId, .itemIndex = itemIndex, .name = {}};
    StoreNameText(entry.name, *folderName);
    folderNames_.push_back(entry);
    folderNamesChanged_ = true;
    pathLookup_.AddFolderName(itemFsId, folderNames_.size() - 1);
}

Status CScanResultStore::WriteBufferedRecords() {
    if (bufferedRecords_ == 0) return platform::kSuccess;
    // With 1,500 records of which 300 are buffered, the buffer starts at record 1,201, at offset
    // 1,200 record sizes.
    const std::uint32_t firstIndex =
        recordCount_ - static_cast<std::uint32_t>(bufferedRecords_) + 1;
    const std::size_t bytes = bufferedRecords_ * kRecordBytes;
    // The count is cleared before writing, so a failed write (or a missing file) drops these
    // records instead of writing them again.
    bufferedRecords_ = 0;
    if (!records_) return platform::kErrorInvalidHandle;
    return records_->UnderlyingFile().WriteAllAt(RecordOffset(firstIndex),
                                                 {BytesOf(buffer_.get()), bytes});
}

Status CScanResultStore::WriteRelationText() {
    if (!relationsChanged_ || !relationFile_) return platform::kSuccess;
    platform::File& file = relationFile_->UnderlyingFile();
    std::string text;
    std::uint64_t offset = 0;
    // Writes the gathered text at the running offset and starts a new piece; offset advances even
    // on failure, but the caller then returns at once.
    const auto writeText = [&]() {
        const Status status = file.WriteAllAt(
            offset, {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()});
        offset += text.size();
        text.clear();
        return status;
    };
    // The whole text is rebuilt from offset 0 in the map's iteration order, written in pieces of
    // about 1 MiB.
    for (const auto& [key, indexes] : relations_) {
        AppendRelationText(text, key, indexes);
        if (text.size() >= kRelationWriteBytes) {
            if (const Status status = writeText(); status != platform::kSuccess) return status;
        }
    }
    if (const Status status = writeText(); status != platform::kSuccess) return status;
    // A longer text read at opening (damaged, or holding a repeated key)
    // must not leave its tail behind to be read as entries next time.
    if (const Status status = file.Truncate(offset); status != platform::kSuccess) return status;
    // On any earlier failure the flag stays set, so the next Flush tries the whole rewrite again.
    relationsChanged_ = false;
    return platform::kSuccess;
}

Status CScanResultStore::WriteFolderNames() {
    if (!folderNamesChanged_ || !folderNameFile_) return platform::kSuccess;
    platform::File& file = folderNameFile_->UnderlyingFile();
    // Folder names are stored as the raw DirNameEntry array, rewritten in full and cut to its new
    // length.
    const std::size_t bytes = folderNames_.size() * sizeof(DirNameEntry);
    if (const Status status =
            file.WriteAllAt(0, {reinterpret_cast<const std::uint8_t*>(folderNames_.data()), bytes});
        status != platform::kSuccess) {
        return status;
    }
    if (const Status status = file.Truncate(bytes); status != platform::kSuccess) return status;
    folderNamesChanged_ = false;
    return platform::kSuccess;
}

Status CScanResultStore::Flush() {
    // Stops at the first error; what was not written keeps its changed flag for the next Flush.
    if (const Status status = WriteBufferedRecords(); status != platform::kSuccess) return status;
    if (const Status status = WriteRelationText(); status != platform::kSuccess) return status;
    return WriteFolderNames();
}

// Cuts the store to its first count records. With 150 records and count 100, the file is cut to
// 100 records, numbers above 100 leave the relation lists (emptied lists are erased) and the
// folder names of dropped items go. Both texts are then rewritten, and the path lookup is rebuilt
// by the next ComposePath.
Status CScanResultStore::KeepFirst(std::uint32_t count) {
    if (!records_) return platform::kErrorInvalidHandle;
    if (count >= recordCount_) return platform::kSuccess;
    // The buffer is written first: left in memory, its records would be written past the cut
    // later.
    if (const Status status = WriteBufferedRecords(); status != platform::kSuccess) return status;
    if (const Status status = records_->UnderlyingFile().Truncate(count * kRecordBytes);
        status != platform::kSuccess) {
        return status;
    }
    recordCount_ = count;
    const auto later = [count](std::uint32_t itemIndex) { return itemIndex > count; };
    for (auto list = relations_.begin(); list != relations_.end();) {
        std::erase_if(list->second, later);
        list = list->second.empty() ? relations_.erase(list) : std::next(list);
    }
    std::erase_if(folderNames_, [&](const DirNameEntry& entry) { return later(entry.itemIndex); });
    relationsChanged_ = true;
    folderNamesChanged_ = true;
    pathLookup_.Clear();
    return Flush();
}

const std::vector<std::uint32_t>* CScanResultStore::ListOf(RelationKey key) const {
    if (relations_.empty()) return nullptr;
    // Key 0 stands for the first list in relations_, the one ComposePath treats as the top of the
    // tree.
    const auto found = key == 0 ? relations_.begin() : relations_.find(key);
    return found == relations_.end() ? nullptr : &found->second;
}

template <typename Visit>
Status CScanResultStore::ReadRecords(const std::vector<std::uint32_t>& indexes, Visit visit) {
    // Visits the listed records in list order. Number 0 and numbers beyond recordCount_ are
    // skipped, and consecutive numbers are read in one request of up to kWriteBufferRecords
    // records: 5, 6, 7, 9 gives one read of three records and one of one.
    if (!records_) return platform::kErrorInvalidHandle;
    std::vector<ScanItem> run(kWriteBufferRecords);
    for (std::size_t position = 0; position < indexes.size();) {
        const std::uint32_t first = indexes[position];
        if (first == 0 || first > recordCount_) {
            ++position;
            continue;
        }
        // Items of one folder are mostly numbered one after the other: read
        // such a run with one request.
        std::size_t length = 1;
        while (length < kWriteBufferRecords && position + length < indexes.size() &&
               indexes[position + length] == first + length && first + length <= recordCount_) {
            ++length;
        }
        std::uint64_t bytesRead = 0;
        const Status status = disk::ReadChunked(*records_, RecordOffset(first), BytesOf(run.data()),
                                                length * kRecordBytes, bytesRead);
        // The whole records that arrived are visited even when the read failed; the error is
        // returned after them.
        for (std::size_t i = 0; i < bytesRead / kRecordBytes; ++i) {
            TerminateName(run[i]);
            visit(run[i]);
        }
        if (status != platform::kSuccess) return status;
        position += length;
    }
    return platform::kSuccess;
}

Status CScanResultStore::ListChildren(RelationKey key, std::vector<ScanItem>& children) {
    // The flush makes buffered records and new relations readable; its status is not reported.
    Flush();
    Status result = platform::kSuccess;
    ListingCollector listing;
    if (const std::vector<std::uint32_t>* indexes = ListOf(key)) {
        listing.Reserve(indexes->size());
        result = ReadRecords(*indexes, [&](const ScanItem& item) {
            // Hidden photos are left out of the listing.
            if (!IsHiddenPhoto(item)) listing.Add(item);
        });
    }
    listing.MergeInto(children);
    return result;
}

Status CScanResultStore::CountFiles(RelationKey key, std::uint32_t& count) {
    count = 0;
    Flush();
    if (relations_.empty()) return platform::kSuccess;
    Status result = platform::kSuccess;
    // A breadth-first walk from the key, or from the top list for key 0. A directory record's
    // children are found under its fsId at the next level, and every other record counts as one
    // file.
    std::deque<RelationKey> queue{key == 0 ? relations_.begin()->first : key};
    // Two folders with the same fsId at the same level share one key; its
    // list is counted once, and a damaged tree cannot make the walk grow
    // without end.
    std::unordered_set<RelationKey> visited;
    while (!queue.empty()) {
        const RelationKey current = queue.front();
        queue.pop_front();
        if (!visited.insert(current).second) continue;
        const std::vector<std::uint32_t>* indexes = ListOf(current);
        if (indexes == nullptr) continue;
        const std::uint32_t childLevel = LevelOfKey(current) + 1;
        const Status status = ReadRecords(*indexes, [&](const ScanItem& item) {
            if (item.isDirectory != 0) {
                const RelationKey child = MakeRelationKey(item.fsId, childLevel);
                if (!visited.contains(child)) queue.push_back(child);
            } else {
                ++count;
            }
        });
        // A failed read does not stop the walk; the last error is answered with the count reached.
        if (status != platform::kSuccess) result = status;
    }
    return result;
}

// Scans the whole records file for the first directory record with this fsId. A non-directory
// record with the same fsId is copied into folder and then passed over. When no directory matches,
// or a read fails, the answer is an invalid-parameter error.
Status CScanResultStore::FindFolderRecord(std::uint32_t fsId, ScanItem& folder) {
    // Only buffered records are written, since this reads the records file alone.
    WriteBufferedRecords();
    if (!records_) return platform::kErrorInvalidHandle;
    std::uint64_t size = 0;
    if (const Status status = records_->Size(size); status != platform::kSuccess) return status;
    const std::uint64_t wholeBytes = size / kRecordBytes * kRecordBytes;
    std::vector<ScanItem> chunk(kWriteBufferRecords);
    for (std::uint64_t offset = 0; offset < wholeBytes; offset += kWriteBufferBytes) {
        const std::uint64_t want = std::min<std::uint64_t>(kWriteBufferBytes, wholeBytes - offset);
        std::uint64_t bytesRead = 0;
        if (disk::ReadChunked(*records_, offset, BytesOf(chunk.data()), want, bytesRead) !=
            platform::kSuccess) {
            return platform::kErrorInvalidParameter;
        }
        for (std::uint64_t i = 0; i < want / kRecordBytes; ++i) {
            if (chunk[i].fsId != fsId) continue;
            folder = chunk[i];
            TerminateName(folder);
            if (folder.isDirectory != 0) return platform::kSuccess;
        }
    }
    return platform::kErrorInvalidParameter;
}

Status CScanResultStore::ComposePath(const ScanItem* item, std::vector<ScanItem>& folders) {
    if (item == nullptr) return platform::kErrorInvalidParameter;
    // The lookup is built on first use and again after KeepFirst clears it.
    if (!pathLookup_.IsBuilt()) pathLookup_.Build(relations_, folderNames_, recordCount_);
    // Paths are a few folders deep: looking through those met is cheaper
    // than a set per item; a damaged volume's long loop gets the set.
    constexpr std::size_t kShortPath = 32;
    std::unordered_set<std::uint32_t> collected;
    const auto metBefore = [&](std::uint32_t index) {
        // Below 32 folders the list is searched directly. At 32 the set is filled once from
        // folders, which may include entries the caller held before, and each later index is
        // inserted into it.
        if (folders.size() < kShortPath) {
            return std::any_of(folders.begin(), folders.end(), [index](const ScanItem& folder) {
                return folder.itemIndex == index;
            });
        }
        if (collected.empty()) {
            for (const ScanItem& folder : folders)
                collected.insert(std::uint32_t{folder.itemIndex});
        }
        return !collected.insert(index).second;
    };
    std::uint32_t current = item->itemIndex;
    // Walks upward from the item: the list holding the current record names its parent's fsId, and
    // the parent found becomes the current record. Parents are appended nearest first.
    for (;;) {
        const std::optional<RelationKey> key = pathLookup_.KeyContaining(current);
        // The walk ends at the top list, or at a record that no list holds.
        if (!key || *key == relations_.begin()->first) return platform::kSuccess;
        const std::uint32_t parentFsId = FsIdOfKey(*key);
        ScanItem parent{};
        // A stored folder name spares a scan of the whole records file; without one the parent's
        // record is searched for.
        if (const std::optional<std::size_t> named = pathLookup_.FirstFolderName(parentFsId)) {
            const DirNameEntry& entry = folderNames_[*named];
            parent.fsId = entry.fsId;
            parent.isDirectory = 1;
            parent.itemIndex = entry.itemIndex;
            std::memcpy(parent.name, entry.name, kScanItemNameBytes);
        } else if (const Status status = FindFolderRecord(parentFsId, parent);
                   status != platform::kSuccess) {
            return status;
        }
        const std::uint32_t parentIndex = parent.itemIndex;
        // A parent already met, or the item itself, means a loop in a damaged tree; the path
        // gathered so far is kept.
        if (parentIndex == item->itemIndex || metBefore(parentIndex)) {
            return platform::kSuccess;
        }
        folders.push_back(parent);
        current = parentIndex;
    }
}

template <typename OnRecord>
int CScanResultStore::ReadMatching(const std::string& filter, OnRecord onRecord) {
    constexpr std::size_t kFilterBytes = 4095;
    const std::string_view wanted = platform::TruncateUtf8(filter, kFilterBytes);
    Flush();
    std::uint64_t size = 0;
    if (!records_ || records_->Size(size) != platform::kSuccess) return 0;
    TypeFilter typeFilter(wanted, size < kOtherListingLimitBytes);
    const std::uint64_t wholeBytes = size / kRecordBytes * kRecordBytes;
    std::vector<ScanItem> chunk(kWriteBufferRecords);
    for (std::uint64_t offset = 0; offset < wholeBytes;) {
        const std::uint64_t want = std::min<std::uint64_t>(kWriteBufferBytes, wholeBytes - offset);
        std::uint64_t bytesRead = 0;
        const Status status =
            disk::ReadChunked(*records_, offset, BytesOf(chunk.data()), want, bytesRead);
        for (std::uint64_t i = 0; i < bytesRead / kRecordBytes; ++i) {
            TerminateName(chunk[i]);
            if (typeFilter.Takes(chunk[i])) {
                // Record numbers come from file position: the third record of the chunk at offset
                // 0 is number 3.
                onRecord(static_cast<std::uint32_t>(offset / kRecordBytes + i + 1), chunk[i]);
            }
        }
        offset += want;
        if (status != platform::kSuccess) break;
        if (listCallback_ != nullptr &&
            listCallback_(listContext_, static_cast<int>(offset * 100 / size), 0) != 0) {
            break;
        }
    }
    return 1;
}

int CScanResultStore::ListByType(const std::string& filter, std::vector<ScanItem>& items) {
    ListingCollector listing;
    listing.Reserve(recordCount_);
    const int read = ReadMatching(
        filter, [&listing](std::uint32_t, const ScanItem& item) { listing.Add(item); });
    listing.MergeInto(items);
    return read;
}

int CScanResultStore::VisitByType(const std::string& filter,
                                  const std::function<void(const ScanItem& item)>& visit) {
    // What the order needs of each record (its key, its name, where it is)
    // is a tenth of the record: the records themselves are read again, in
    // listing order, one run at a time.
    std::vector<ListingKey> keys;
    std::vector<std::uint32_t> indexes;
    std::vector<std::size_t> nameStarts;
    std::string names;
    keys.reserve(recordCount_);
    indexes.reserve(recordCount_);
    nameStarts.reserve(recordCount_);
    // Each key refers to its record by position in these vectors. The names are kept back to back
    // in one string, with their start offsets, for the sort to compare.
    const int read = ReadMatching(filter, [&](std::uint32_t index, const ScanItem& item) {
        keys.push_back(MakeListingKey(item, static_cast<std::uint32_t>(keys.size())));
        indexes.push_back(index);
        nameStarts.push_back(names.size());
        names += NameText(item.name);
    });
    SortListingKeys(keys, [&](std::uint32_t position) {
        // A name ends where the next one starts; the last one ends with the string.
        const std::size_t end =
            position + 1 < nameStarts.size() ? nameStarts[position + 1] : names.size();
        return std::string_view(names).substr(nameStarts[position], end - nameStarts[position]);
    });
    std::vector<std::uint32_t> ordered;
    ordered.reserve(keys.size());
    for (const ListingKey& key : keys) ordered.push_back(indexes[key.position]);
    // The sort data is freed before the records are read again, so its memory and the visit's are
    // never both held.
    std::vector<ListingKey>().swap(keys);
    std::vector<std::uint32_t>().swap(indexes);
    std::vector<std::size_t>().swap(nameStarts);
    std::string().swap(names);
    // The records are visited in sorted order; a read error here is not reported, and the answer
    // is still ReadMatching's.
    ReadRecords(ordered, visit);
    return read;
}

void CScanResultStore::SetListCallback(ListProgressCallback callback, void* context) {
    // A null callback turns progress reports and stopping off.
    listCallback_ = callback;
    listContext_ = context;
}

}  // namespace korvane::results
