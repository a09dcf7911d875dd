/*
 * Turns parsed MFT records into result-store entries. FillFromRecordFacts copies a record's
 * number, times and size; AppendRecordItem sets the name and state and passes the item to
 * AppendFoundItem, which stores it and links it under its parent. AppendLostFolder does the same
 * for a folder known only by its number.
 */
#include "ntfs/found_items.h"

#include <optional>
#include <string>

#include "layout/ntfs_layout.h"
#include "ntfs/content_check.h"
#include "ntfs/ntfs_item_data.h"

namespace korvane::ntfs {

void FillFromRecordFacts(const MftRecordFacts& facts, results::ScanItem& item) {
    item.fsId = facts.recordNumber;
    // Without a first $FILE_NAME, the times keep whatever the item already held.
    if (facts.firstName) {
        item.creationTime = facts.firstName->creationTime;
        item.modifyTime = facts.firstName->modificationTime;
        item.accessTime = facts.firstName->accessTime;
    }
    item.fileSize = facts.ItemSize();
}

bool AppendFoundItem(results::CScanResultStore& store, results::ScanItem item, std::uint32_t parent,
                     std::uint32_t parentLevel) {
    results::ScanItem* slot = store.AppendItem();
    if (slot == nullptr) return false;
    // The slot's own index is kept before the item is copied over the slot.
    item.itemIndex = slot->itemIndex;
    *slot = item;
    // A folder's relation carries its name, read back from the stored copy.
    store.AddRelation(parent, parentLevel, item.itemIndex, item.fsId,
                      item.isDirectory != 0
                          ? std::optional<std::string_view>(results::NameText(slot->name))
                          : std::nullopt);
    return true;
}

void AppendRecordItem(results::CScanResultStore& store, const NtfsVolume& volume,
                      disk::SectorDevice& device, const MftRecordFacts& facts,
                      std::span<const std::uint8_t> record, results::ScanItem item,
                      std::uint32_t parentLevel, bool live, bool clustersPlaced) {
    if (item.isDirectory == 0 && live) {
        item.state = results::kStateLive;
    } else if (item.isDirectory == 0) {
        // The first $FILE_NAME's name is stored first so that the content check sees its
        // extension; the name from facts.name replaces it below.
        results::StoreNameText(item.name, facts.firstName->name);
        std::vector<std::uint8_t> resident;
        // When the volume start is unknown and the data is not resident, no clusters can be
        // located, so the state is 0 without any read.
        item.state = !clustersPlaced && ResidentDataOf(record, volume.Parameters().recordSize,
                                                       resident) == kDataNotResident
                         ? 0
                         : CheckItemContent(volume, device, item, record);
    } else {
        item.state = 1;
    }
    results::StoreNameText(item.name, facts.name);
    // facts.firstName must be set, since its parent places the item.
    AppendFoundItem(store, item, facts.firstName->parentRecord, parentLevel);
}

void AppendLostFolder(results::CScanResultStore& store, std::uint16_t volumeTag,
                      std::uint32_t sourceKind, std::uint32_t number, std::uint32_t fsId,
                      std::int32_t clusterSize) {
    results::ScanItem item{};
    item.volumeTag = volumeTag;
    item.sourceKind = sourceKind;
    item.isDirectory = 1;
    item.state = 1;
    item.fsId = fsId;
    item.clusterSize = clusterSize;
    // Number 37, for example, gives LostFolder37.
    results::StoreNameText(item.name, "LostFolder" + std::to_string(number));
    AppendFoundItem(store, item, kRootFolderRecord, 0);
}

}  // namespace korvane::ntfs
