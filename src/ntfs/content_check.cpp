/*
 * Checks whether a found item's content agrees with the extension of its name, answering 0 when it
 * does not and 1 when it does or cannot be told. Resident data is matched directly. Otherwise the
 * first run of the first $DATA, taken from the record itself or through the volume's lookup,
 * locates the first sector, which is read and matched.
 */
#include "ntfs/content_check.h"

#include <vector>

#include "layout/ntfs_file_record.h"
#include "ntfs/attribute_walk.h"
#include "ntfs/ntfs_item_data.h"
#include "results/categories.h"
#include "signatures/sector_examination.h"

namespace korvane::ntfs {
namespace {

// The runs of the record's first $DATA when the record holds it; false
// when it must be looked for through an attribute list.
bool FirstDataRunsOf(std::span<const std::uint8_t> record, std::uint32_t sectorSize,
                     RunList& runs) {
    AttributeCursor cursor(record, AttributeWalk::kRunLookup);
    while (const std::optional<Attribute> attribute = cursor.Next()) {
        if (attribute->Type() != kAttributeData) continue;
        // A resident first $DATA still returns true with no runs, which the caller answers with 1.
        if (!attribute->IsResident()) DecodeRuns(*attribute, sectorSize, runs);
        return true;
    }
    return false;
}

}  // namespace

std::uint32_t CheckItemContent(const NtfsVolume& volume, disk::SectorDevice& device,
                               const results::ScanItem& item) {
    RecordBuffer record;
    volume.ReadRecordAt(item.entrySector, record);
    // Without "FILE" no resident data is found and the runs are looked up,
    // which fails the same way: the answer is 1.
    if (IsFileRecord(record)) ApplyFixups(record, volume.Parameters().recordSize);
    return CheckItemContent(volume, device, item, record);
}

std::uint32_t CheckItemContent(const NtfsVolume& volume, disk::SectorDevice& device,
                               const results::ScanItem& item,
                               std::span<const std::uint8_t> record) {
    const std::string_view name = results::NameText(item.name);
    const std::string extension = results::ExtensionOf(name);
    const std::uint32_t bytesPerSector = volume.Parameters().bytesPerSector;
    const auto sectorSize = static_cast<std::int32_t>(bytesPerSector);
    std::vector<std::uint8_t> data;
    const Status status = IsFileRecord(record)
                              ? ResidentDataOf(record, volume.Parameters().recordSize, data)
                              : kDataNotResident;
    if (status == platform::kSuccess) {
        // Resident but empty data counts as a mismatch; with no extension there is nothing to
        // match against.
        if (data.empty()) return 0;
        if (extension.empty()) return 1;
        return signatures::MatchesExtension(data, extension, &device, sectorSize, item.entrySector)
                   ? 1
                   : 0;
    }
    if (status != kDataNotResident || extension.empty() || item.clusterSize <= 0) return 1;
    RunList runs;
    // The record's own runs are preferred; the volume is asked to find them by the record's sector
    // only when the walk meets no $DATA.
    if (!FirstDataRunsOf(record, bytesPerSector, runs) &&
        volume.FindAttributeRuns(item.entrySector, kAttributeData, runs) != platform::kSuccess) {
        return 1;
    }
    if (runs.empty()) return 1;
    // The first run's delta times the cluster size in bytes gives a byte offset within the volume,
    // turned into sectors and shifted by the volume's base. Example: 4,096-byte clusters, delta
    // 100 and 512-byte sectors give sector 800 plus volumeBase.
    const std::uint64_t sector = static_cast<std::uint64_t>(item.clusterSize) *
                                     static_cast<std::uint64_t>(runs.front().delta) /
                                     bytesPerSector +
                                 item.volumeBase;
    // Sector 0 is not taken as a content location.
    if (sector == 0) return 1;
    std::vector<std::uint8_t> first(bytesPerSector);
    std::uint32_t sectorsRead = 0;
    volume.ReadSectors(1, first.data(), sector, sectorsRead);
    // An unreadable first sector leaves the item answered with 1.
    if (sectorsRead == 0) return 1;
    return signatures::MatchesExtension(first, extension, &device, sectorSize, sector) ? 1 : 0;
}

}  // namespace korvane::ntfs
