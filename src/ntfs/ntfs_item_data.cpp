/*
 * Reads back a found NTFS item's contents. Open tries three sources in order: first a named stream
 * the item's name points to, then a resident $DATA value in the record at the entry sector, and
 * only then the $DATA runs that the volume's FindAttributeRuns finds. Read serves bytes from the
 * resident copy, or through ReadFromRuns, which turns content offsets into absolute sectors using
 * the item's cluster size and volume base. Open must come before Read. OpenItemContents keeps the
 * opened object alive in a shared pointer held by the reader's callback.
 */
#include "ntfs/ntfs_item_data.h"

#include <algorithm>
#include <cstring>
#include <memory>

#include "layout/ntfs_file_record.h"
#include "ntfs/attribute_walk.h"
#include "ntfs/named_streams.h"

namespace korvane::ntfs {
namespace {

// Sectors are read in requests of at most this many bytes.
constexpr std::uint64_t kReadStepBytes = 65536;

}  // namespace

Status ReadResidentData(const NtfsVolume& volume, std::uint64_t entrySector,
                        std::vector<std::uint8_t>& data) {
    RecordBuffer record;
    volume.ReadRecordAt(entrySector, record);
    // A sector without a FILE record reports kDataNotResident, so Open goes on to
    // FindAttributeRuns.
    if (!IsFileRecord(record)) return kDataNotResident;
    const std::uint32_t recordSize = volume.Parameters().recordSize;
    ApplyFixups(record, recordSize);
    return ResidentDataOf(std::span(record).first(volume.RecordReach()), recordSize, data);
}

Status ResidentDataOf(std::span<const std::uint8_t> record, std::uint32_t recordSize,
                      std::vector<std::uint8_t>& data) {
    // The first $DATA the walk meets decides, named or not.
    AttributeCursor cursor(record, AttributeWalk::kResidentData);
    while (const std::optional<Attribute> attribute = cursor.Next()) {
        if (attribute->Type() != kAttributeData) continue;
        if (!attribute->IsResident()) return kDataNotResident;
        // The value offset is read as a signed 16-bit number. A length of 0x48 with offset 0x18
        // gives 48 bytes, padding included.
        const std::int64_t length =
            std::int64_t{attribute->Length()} - static_cast<std::int16_t>(attribute->ValueOffset());
        if (length >= std::int64_t{recordSize}) return platform::kErrorInvalidParameter;
        // A damaged offset can point before the attribute or past the buffer.
        const std::int64_t start =
            std::int64_t{attribute->offset} + static_cast<std::int16_t>(attribute->ValueOffset());
        if (length < 0 || start < 0 || static_cast<std::uint64_t>(start + length) > record.size()) {
            return platform::kErrorInvalidParameter;
        }
        data.assign(record.begin() + start, record.begin() + start + length);
        return platform::kSuccess;
    }
    return kDataNotResident;
}

Status NtfsItemData::Open(const NtfsVolume& volume, const results::ScanItem& item) {
    volume_ = &volume;
    size_ = item.fileSize;
    // Contents are never read past the device's size, even when fileSize claims more.
    largestSize_ = std::min(size_, volume.DeviceBytes());
    // A cluster size of zero or less becomes 0, which ReadFromRuns refuses.
    clusterBytes_ = item.clusterSize > 0 ? static_cast<std::uint64_t>(item.clusterSize) : 0;
    volumeBase_ = item.volumeBase;
    runs_.clear();
    residentData_.clear();
    // A named stream keeps the item's fileSize as its size, and its runs or resident bytes replace
    // the file's own.
    if (std::optional<NamedStream> stream = FindItemStream(volume, item)) {
        resident_ = stream->resident;
        residentData_ = std::move(stream->residentData);
        runs_ = std::move(stream->runs);
        return platform::kSuccess;
    }
    const Status status = ReadResidentData(volume, item.entrySector, residentData_);
    resident_ = status == platform::kSuccess;
    // Success returns here as well, and so does any error other than kDataNotResident, such as a
    // resident value too long for a record.
    if (status != kDataNotResident) return status;
    return volume.FindAttributeRuns(item.entrySector, kAttributeData, runs_);
}

Status NtfsItemData::Read(std::uint64_t offset, std::span<std::uint8_t> buffer,
                          std::size_t& delivered) {
    delivered = 0;
    // At or past fileSize the contents have ended: success with nothing delivered.
    if (offset >= size_) return platform::kSuccess;
    // Past the device cap but short of fileSize, the data ends early, which is reported as an
    // end-of-file error.
    if (offset >= largestSize_) return platform::kErrorHandleEof;
    // The buffer is trimmed so no read goes past largestSize_.
    buffer = buffer.first(
        static_cast<std::size_t>(std::min<std::uint64_t>(buffer.size(), largestSize_ - offset)));
    if (!resident_) return ReadFromRuns(offset, buffer, delivered);
    // A resident value shorter than the offset also ends early.
    if (offset >= residentData_.size()) return platform::kErrorHandleEof;
    delivered = static_cast<std::size_t>(
        std::min<std::uint64_t>(buffer.size(), residentData_.size() - offset));
    std::memcpy(buffer.data(), residentData_.data() + offset, delivered);
    return platform::kSuccess;
}

Status NtfsItemData::ReadFromRuns(std::uint64_t offset, std::span<std::uint8_t> buffer,
                                  std::size_t& delivered) {
    const std::uint32_t bytesPerSector = volume_->Parameters().bytesPerSector;
    // Clusters must be whole sectors, or cluster-to-sector arithmetic would lose bytes.
    if (clusterBytes_ == 0 || clusterBytes_ % bytesPerSector != 0)
        return platform::kErrorInvalidParameter;
    std::uint64_t runStart = 0;  // byte of the contents where the run begins
    std::uint64_t cluster = 0;
    for (const DataRun& run : runs_) {
        cluster = AdvanceCluster(cluster, run);
        const std::uint64_t runBytes = run.length * clusterBytes_;
        // Runs lying wholly before the offset skip this loop and only advance runStart and
        // cluster.
        while (delivered < buffer.size() && offset + delivered < runStart + runBytes) {
            const std::uint64_t inRun = offset + delivered - runStart;
            // Each step is bounded by the rest of the buffer, the rest of the run and 64 KiB.
            const auto wanted = static_cast<std::size_t>(std::min<std::uint64_t>(
                {buffer.size() - delivered, runStart + runBytes - (offset + delivered),
                 kReadStepBytes}));
            // Sparse runs read as zeros, with no read from the device.
            if (run.sparse) {
                std::memset(buffer.data() + delivered, 0, wanted);
                delivered += wanted;
                continue;
            }
            // Whole sectors around the wanted bytes.
            const std::uint64_t skip = inRun % bytesPerSector;
            // With 512-byte sectors, inRun 700 and 1000 bytes wanted, skip is 188 and 3 sectors
            // are read.
            const auto sectors =
                static_cast<std::uint32_t>((skip + wanted + bytesPerSector - 1) / bytesPerSector);
            sectorBuffer_.resize(std::uint64_t{sectors} * bytesPerSector);
            // The run's cluster in sectors, plus the volume base, plus the sector inside the run.
            // Cluster 100 with 4096-byte clusters and inRun 700 gives 800 + volumeBase + 1.
            const std::uint64_t sector =
                cluster * clusterBytes_ / bytesPerSector + volumeBase_ + inRun / bytesPerSector;
            std::uint32_t sectorsRead = 0;
            const Status status =
                volume_->ReadSectors(sectors, sectorBuffer_.data(), sector, sectorsRead);
            const std::uint64_t usable = std::uint64_t{sectorsRead} * bytesPerSector;
            // Only bytes the device returned beyond skip are copied, so a short read delivers what
            // it got.
            const std::size_t copied =
                usable > skip
                    ? static_cast<std::size_t>(std::min<std::uint64_t>(wanted, usable - skip))
                    : 0;
            std::memcpy(buffer.data() + delivered, sectorBuffer_.data() + skip, copied);
            delivered += copied;
            // An error is returned after the bytes read before it are counted.
            if (status != platform::kSuccess) return status;
            // A short read that reported success becomes a read fault.
            if (copied < wanted) return platform::kErrorReadFault;
        }
        runStart += runBytes;
        if (delivered == buffer.size()) return platform::kSuccess;
    }
    // The runs ended before the buffer was filled.
    return platform::kErrorHandleEof;
}

Status OpenItemContents(const NtfsVolume& volume, const results::ScanItem& item,
                        engine::StoreBackedEngine::ItemReader& reader) {
    auto data = std::make_shared<NtfsItemData>();
    if (const Status status = data->Open(volume, item); status != platform::kSuccess) {
        return status;
    }
    // Resident contents are delivered in one piece, so reportsEachChunk is set only for contents
    // read from runs.
    reader.reportsEachChunk = !data->IsResident();
    // The lambda holds the shared pointer, which keeps the NtfsItemData alive for as long as the
    // reader can call it.
    reader.read = [data](std::uint64_t offset, std::span<std::uint8_t> buffer,
                         std::size_t& delivered) { return data->Read(offset, buffer, delivered); };
    return platform::kSuccess;
}

}  // namespace korvane::ntfs
