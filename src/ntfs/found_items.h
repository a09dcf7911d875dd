#pragma once

#include <cstdint>
#include <span>

#include "disk/sector_device.h"
#include "ntfs/mft_record_facts.h"
#include "ntfs/ntfs_volume.h"
#include "results/scan_result_store.h"

namespace korvane::ntfs {

// What every NTFS engine writes into a found item from its record: the
// record's own number, the times of its first $FILE_NAME and its size.
// The name and the rest are the engine's.
void FillFromRecordFacts(const MftRecordFacts& facts, results::ScanItem& item);

// Appends the item to the store and registers it under its parent's key,
// with its name when it is a folder (folders are looked up by name when a
// path is composed). False when the store could not take it.
bool AppendFoundItem(results::CScanResultStore& store, results::ScanItem item, std::uint32_t parent,
                     std::uint32_t parentLevel);

// Names a found item from its record (fixups applied) and appends it under
// (its first $FILE_NAME's parent, parentLevel). A live file (one the
// volume still holds) gets results::kStateLive; another file's state is the
// content check, which looks at the name of the first $FILE_NAME; a
// folder's is 1. A file whose volume start is not known (clustersPlaced
// false) has 0 unless its data lies in its record: its clusters cannot be
// found. The item keeps the Win32 name.
void AppendRecordItem(results::CScanResultStore& store, const NtfsVolume& volume,
                      disk::SectorDevice& device, const MftRecordFacts& facts,
                      std::span<const std::uint8_t> record, results::ScanItem item,
                      std::uint32_t parentLevel, bool live, bool clustersPlaced = true);

// A folder whose record is gone, named "LostFolder" and its number, in the
// root, so that the files found in it can still be reached; its files are
// listed under fsId (the number, on one volume).
void AppendLostFolder(results::CScanResultStore& store, std::uint16_t volumeTag,
                      std::uint32_t sourceKind, std::uint32_t number, std::uint32_t fsId,
                      std::int32_t clusterSize);

}  // namespace korvane::ntfs
