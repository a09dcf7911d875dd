/*
 * Reads MFT records of an NTFS volume through a sector device and collects the run lists of
 * attributes, following attribute lists into extension records. Open takes the parameters from the
 * boot sector and decodes the MFT's own $DATA runs from the record at the MFT start, while
 * OpenRecordsOnly sets the parameters by hand for an area with no usable boot sector. Every read
 * goes through ReadSectors, and ReadFileRecord checks the FILE signature and applies fixups before
 * any attribute walk. RecordSector maps record numbers through the MFT runs kept from Open.
 */
#include "ntfs/ntfs_volume.h"

#include <algorithm>
#include <vector>

#include "disk/read_past_errors.h"
#include "layout/ntfs_file_record.h"
#include "platform/little_endian.h"

namespace korvane::ntfs {
namespace {

// NTFS keeps an attribute list below 256 KiB; a run list that claims more
// is damaged, and only this much of it is read.
constexpr std::uint64_t kLargestAttributeListBytes = 256 * 1024;

// Only $DATA and index allocation entries of an attribute list lead into extension records; all
// other entry types are skipped.
bool IsFollowedListEntry(std::uint32_t type) {
    return type == kAttributeData || type == kAttributeIndexAllocation;
}

}  // namespace

Status NtfsVolume::Open(disk::SectorDevice& device, std::span<const std::uint8_t> bootSector,
                        std::uint64_t firstSector) {
    // State is cleared before the boot sector is parsed, so a failed Open leaves the volume closed
    // and holding no runs of an earlier volume.
    device_ = nullptr;
    mftRuns_.clear();
    recordsOnly_ = false;
    if (!ReadVolumeParameters(bootSector, firstSector, parameters_)) {
        return platform::kErrorUnrecognizedVolume;
    }
    device_ = &device;
    RunList runs;
    // The status is ignored: an unreadable MFT record still opens the volume, with empty MFT runs.
    // The runs are decoded into a local list and moved in afterwards.
    FindAttributeRuns(parameters_.mftStartSector, kAttributeData, runs);
    mftRuns_ = std::move(runs);
    return platform::kSuccess;
}

void NtfsVolume::OpenRecordsOnly(disk::SectorDevice& device, std::uint32_t bytesPerSector,
                                 std::uint64_t firstSector) {
    mftRuns_.clear();
    recordsOnly_ = true;
    device_ = &device;
    parameters_ = VolumeParameters{};
    parameters_.firstSector = firstSector;
    parameters_.bytesPerSector = bytesPerSector;
    parameters_.mftStartSector = firstSector;
    // A 512-byte sector gives a two-sector record of 1024 bytes; any other size gives a one-sector
    // record, e.g. 4096 bytes for 4096-byte sectors.
    parameters_.sectorsPerRecord = bytesPerSector == 512 ? 2 : 1;
    parameters_.recordSize = bytesPerSector * parameters_.sectorsPerRecord;
}

Status NtfsVolume::ReadSectors(std::uint32_t count, std::uint8_t* buffer, std::uint64_t sector,
                               std::uint32_t& sectorsRead) const {
    sectorsRead = 0;
    if (device_ == nullptr) return platform::kErrorInvalidHandle;
    std::uint32_t unreadable = 0;
    const Status status = disk::ReadSectorsPastErrors(count, *device_, buffer, sector,
                                                      parameters_.bytesPerSector, unreadable);
    // sectorsRead is set only on success, so after any error the caller sees 0 sectors read.
    if (status == platform::kSuccess) sectorsRead = count;
    return status;
}

std::uint64_t NtfsVolume::DeviceBytes() const {
    std::uint64_t size = 0;
    if (device_ == nullptr || !device_->IsOpen() ||
        device_->handle->Size(size) != platform::kSuccess) {
        return UINT64_MAX;
    }
    return size;
}

Status NtfsVolume::ReadRecordAt(std::uint64_t sector, RecordBuffer& record) const {
    std::uint32_t sectorsRead = 0;
    Status status =
        ReadSectors(static_cast<std::uint32_t>(RecordReach() / parameters_.bytesPerSector),
                    record.data(), sector, sectorsRead);
    // An invalid-parameter answer, as near the device's end, is retried with only the record's own
    // sectors.
    if (status == platform::kErrorInvalidParameter) {
        status = ReadSectors(parameters_.sectorsPerRecord, record.data(), sector, sectorsRead);
    }
    // What was not read reads as zeros, never as an earlier record's bytes.
    std::fill(record.begin() + std::uint64_t{sectorsRead} * parameters_.bytesPerSector,
              record.end(), 0);
    if (status == platform::kSuccess || sectorsRead >= parameters_.sectorsPerRecord) {
        return platform::kSuccess;
    }
    return status;
}

Status NtfsVolume::ReadRecordOnly(std::uint64_t sector, RecordBuffer& record) const {
    std::uint32_t sectorsRead = 0;
    const Status status =
        ReadSectors(parameters_.sectorsPerRecord, record.data(), sector, sectorsRead);
    // Only the record's bytes are zeroed; the rest of the 8 KiB buffer keeps what it held.
    std::fill(record.begin() + std::uint64_t{sectorsRead} * parameters_.bytesPerSector,
              record.begin() + parameters_.recordSize, 0);
    return status;
}

std::uint64_t NtfsVolume::RecordSector(std::uint64_t record) const {
    return MapRecordToSector(mftRuns_, parameters_, record);
}

Status NtfsVolume::ReadFileRecord(std::uint64_t sector, RecordBuffer& record) const {
    const Status status = ReadRecordAt(sector, record);
    if (status != platform::kSuccess) return status;
    if (!IsFileRecord(record)) return kNotFileRecord;
    ApplyFixups(record, parameters_.recordSize);
    return platform::kSuccess;
}

Status NtfsVolume::FindAttributeRuns(std::uint64_t sector, std::uint32_t type,
                                     RunList& runs) const {
    return FindAttributeRunsAt(sector, type, runs, true);
}

Status NtfsVolume::FindAttributeRunsAt(std::uint64_t sector, std::uint32_t type, RunList& runs,
                                       bool followLists) const {
    RecordBuffer record;
    if (const Status status = ReadFileRecord(sector, record); status != platform::kSuccess) {
        return status;
    }
    // The walk is limited to RecordReach bytes, so in records-only mode it never reads past the
    // record into stale buffer bytes.
    AttributeCursor cursor{std::span(record).first(RecordReach()), AttributeWalk::kRunLookup};
    std::optional<Attribute> list;
    while (const std::optional<Attribute> attribute = cursor.Next()) {
        // In records-only mode the MFT holding the extension records is unknown, so a list answers
        // 87 instead of being followed.
        if (attribute->Type() == kAttributeList && recordsOnly_) {
            return platform::kErrorInvalidParameter;
        }
        // Only the first attribute list met is kept for following.
        if (attribute->Type() == kAttributeList && !list) list = attribute;
        if (attribute->Type() == type) {
            // A resident attribute has no run list to decode.
            if (!attribute->IsResident()) DecodeRuns(*attribute, parameters_.bytesPerSector, runs);
            return platform::kSuccess;
        }
    }
    // Neither the attribute nor a list: kReadFailedOrAbsent.
    if (!list) return kReadFailedOrAbsent;
    // Extension records never carry lists of their own; following one from
    // a damaged extension record could go on for ever.
    if (followLists) {
        if (list->IsResident()) {
            FollowResidentList(*list, runs);
        } else {
            FollowNonResidentList(*list, runs);
        }
    }
    // Success is returned whether or not following found anything; the follow's own status is
    // dropped, and an extension record lookup that finds nothing appends no runs.
    return platform::kSuccess;
}

Status NtfsVolume::FollowResidentList(const Attribute& list, RunList& runs) const {
    const std::span<const std::uint8_t> bytes = list.bytes;
    // The walk is bounded by both the attribute's declared length and the bytes actually held.
    const std::uint64_t end = std::min<std::uint64_t>(list.Length(), bytes.size());
    // List entries are read from offset 0x18 of the attribute.
    constexpr std::uint64_t kValueStart = 0x18;
    for (std::uint64_t offset = kValueStart; offset < end;) {
        const std::span<const std::uint8_t> entry = bytes.subspan(offset);
        const std::uint32_t type = platform::LoadLe32(entry, kListEntryType);
        const std::uint16_t length = platform::LoadLe16(entry, kListEntryLength);
        if (IsFollowedListEntry(type)) {
            const std::uint64_t recordNumber =
                platform::LoadLe64(entry, kListEntryRecord) & 0xFFFFFFFFFFFFULL;
            // Only the first followed entry is used, and its result is returned.
            return FindAttributeRunsAt(RecordSector(recordNumber), type, runs, false);
        }
        // A zero-length entry would never advance the offset.
        if (length == 0) break;
        offset += length;
    }
    return platform::kSuccess;
}

Status NtfsVolume::FollowNonResidentList(const Attribute& list, RunList& runs) const {
    RunList listRuns;
    // The list's own value is non-resident, so its runs are decoded first and its clusters read
    // from the volume.
    DecodeRuns(list, parameters_.bytesPerSector, listRuns);
    const std::uint32_t sectorsPerCluster = parameters_.sectorsPerCluster;
    const std::uint32_t bytesPerSector = parameters_.bytesPerSector;
    std::uint64_t cluster = 0;
    std::vector<std::uint8_t> buffer;
    RecordBuffer record;
    for (const DataRun& run : listRuns) {
        // Each run's starting cluster is derived from the one before it, so runs must be visited
        // in order.
        cluster = AdvanceCluster(cluster, run);
        const std::uint64_t runBytes =
            std::min(run.length * sectorsPerCluster * bytesPerSector, kLargestAttributeListBytes);
        const auto sectors = static_cast<std::uint32_t>(runBytes / bytesPerSector);
        buffer.assign(runBytes, 0);
        std::uint32_t sectorsRead = 0;
        const Status status =
            ReadSectors(sectors, buffer.data(),
                        parameters_.firstSector + cluster * sectorsPerCluster, sectorsRead);
        if (status != platform::kSuccess) return status;
        const std::span<const std::uint8_t> bytes(buffer);
        for (std::uint64_t offset = 0; offset < runBytes;) {
            const std::span<const std::uint8_t> entry = bytes.subspan(offset);
            const std::uint32_t type = platform::LoadLe32(entry, kListEntryType);
            const std::uint16_t length = platform::LoadLe16(entry, kListEntryLength);
            // The end marker, a zero type or a zero length ends this run's entries.
            if (type == kAttributeEnd || type == 0 || length == 0) break;
            if (IsFollowedListEntry(type)) {
                // Here the record number is taken from the low 32 bits of the reference only.
                const std::uint32_t recordNumber = platform::LoadLe32(entry, kListEntryRecord);
                if (const Status readStatus = ReadFileRecord(RecordSector(recordNumber), record);
                    readStatus != platform::kSuccess) {
                    // A sector holding no FILE record is skipped; any other read error ends the
                    // whole follow.
                    if (readStatus != kNotFileRecord) return readStatus;
                } else {
                    AttributeCursor cursor(record, AttributeWalk::kRunLookup);
                    while (const std::optional<Attribute> attribute = cursor.Next()) {
                        // The first $DATA or index allocation attribute of the extension record is
                        // decoded, whichever of the two the caller asked for.
                        if (IsFollowedListEntry(attribute->Type())) {
                            DecodeRuns(*attribute, bytesPerSector, runs);
                            break;
                        }
                    }
                }
            }
            offset += length;
        }
    }
    return platform::kSuccess;
}

Status NtfsVolume::DataSizeAt(std::uint64_t sector, std::uint64_t& size) const {
    RecordBuffer record;
    if (const Status status = ReadFileRecord(sector, record); status != platform::kSuccess) {
        return status;
    }
    // As in FindAttributeRunsAt, the walk stays within RecordReach bytes.
    AttributeCursor cursor{std::span(record).first(RecordReach()), AttributeWalk::kRunLookup};
    while (const std::optional<Attribute> attribute = cursor.Next()) {
        if (attribute->Type() == kAttributeData) {
            size = attribute->DataSize();
            return platform::kSuccess;
        }
    }
    // 87 marks a record with no $DATA attribute.
    return platform::kErrorInvalidParameter;
}

}  // namespace korvane::ntfs
