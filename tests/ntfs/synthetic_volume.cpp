/*
 * Builds a whole NTFS volume as one byte vector: the constructor writes the boot sector, MFT
 * records 0, 5 and 6, and the bitmap bits for the clusters these use. SetRecord, WriteClusters and
 * MarkUsed then edit that vector in place, and WriteImage saves it. Record and cluster offsets are
 * all derived from the Layout. Writes are not bounds-checked, so callers must stay within clusters
 * times cluster bytes.
 */
#include "ntfs/synthetic_volume.h"

#include <algorithm>
#include <cstring>

#include "layout/ntfs_record_builder.h"
#include "platform/little_endian.h"
#include "support/fixtures.h"

namespace korvane::ntfs::test {

SyntheticVolume::SyntheticVolume() : SyntheticVolume(Layout{}) {}

SyntheticVolume::SyntheticVolume(const Layout& layout) : layout_(layout) {
    const std::uint32_t clusterBytes = layout.bytesPerSector * layout.sectorsPerCluster;
    // With the default layout this is 256 clusters of 4096 bytes, a 1 MiB image.
    bytes_.assign(layout.clusters * clusterBytes, 0);
    std::uint8_t* boot = bytes_.data();
    std::memcpy(boot + 3, "NTFS    ", 8);
    platform::StoreLe16(boot + 0x0B, static_cast<std::uint16_t>(layout.bytesPerSector));
    boot[0x0D] = static_cast<std::uint8_t>(layout.sectorsPerCluster);
    boot[0x15] = 0xF8;
    // Stores the sector count minus one: 256 * 8 - 1 = 2047 by default.
    platform::StoreLe64(boot + 0x28, layout.clusters * layout.sectorsPerCluster - 1);
    platform::StoreLe64(boot + 0x30, layout.mftCluster);
    boot[0x40] = 0xF6;
    boot[510] = 0x55;
    boot[511] = 0xAA;

    // Rounds the MFT up to whole clusters: 64 records of 1024 bytes fill 16 clusters of 4096
    // bytes.
    const std::uint64_t mftClusters =
        (std::uint64_t{layout.mftRecords} * RecordSize() + clusterBytes - 1) / clusterBytes;
    // Uses one bit per cluster, rounded up, so 256 clusters need 32 bytes and one bitmap cluster.
    const std::uint64_t bitmapBytes = (layout.clusters + 7) / 8;
    const std::uint64_t bitmapClusters = (bitmapBytes + clusterBytes - 1) / clusterBytes;
    SetRecord(
        0, RecordBuilder(0, 1, RecordSize())
               .FileName(5, "$MFT")
               .NonResident(
                   0x80, EncodeRuns({{mftClusters, static_cast<std::int64_t>(layout.mftCluster)}}),
                   std::uint64_t{layout.mftRecords} * RecordSize())
               .Build());
    SetRecord(5, RecordBuilder(5, 3, RecordSize()).FileName(5, ".").Build());
    SetRecord(
        6, RecordBuilder(6, 1, RecordSize())
               .FileName(5, "$Bitmap")
               .NonResident(
                   0x80,
                   EncodeRuns({{bitmapClusters, static_cast<std::int64_t>(layout.bitmapCluster)}}),
                   bitmapBytes)
               .Build());
    // Cluster 0 holds the boot sector.
    MarkUsed(0, 1);
    MarkUsed(layout.mftCluster, mftClusters);
    MarkUsed(layout.bitmapCluster, bitmapClusters);
}

std::uint32_t SyntheticVolume::RecordSize() const {
    // Records are 1024 bytes on 512-byte sectors and otherwise one sector long, so 4096-byte
    // sectors give 4096-byte records.
    return layout_.bytesPerSector == 512 ? 1024 : layout_.bytesPerSector;
}

void SyntheticVolume::SetRecord(std::uint32_t number, const std::vector<std::uint8_t>& record) {
    const std::uint64_t offset = RecordSector(number) * layout_.bytesPerSector;
    // Zeroes the whole slot first, so a shorter record leaves nothing of the old one behind; a
    // longer record is cut to RecordSize.
    std::fill_n(bytes_.begin() + static_cast<std::ptrdiff_t>(offset), RecordSize(), 0);
    std::copy_n(record.begin(), std::min<std::size_t>(record.size(), RecordSize()),
                bytes_.begin() + static_cast<std::ptrdiff_t>(offset));
}

void SyntheticVolume::WriteClusters(std::uint64_t cluster, const std::vector<std::uint8_t>& bytes) {
    const std::uint64_t offset = cluster * layout_.sectorsPerCluster * layout_.bytesPerSector;
    std::copy(bytes.begin(), bytes.end(), bytes_.begin() + static_cast<std::ptrdiff_t>(offset));
}

void SyntheticVolume::MarkUsed(std::uint64_t firstCluster, std::uint64_t count) {
    const std::uint64_t bitmap =
        layout_.bitmapCluster * layout_.sectorsPerCluster * layout_.bytesPerSector;
    for (std::uint64_t cluster = firstCluster; cluster < firstCluster + count; ++cluster) {
        // Sets bit cluster % 8 of byte cluster / 8 within the bitmap cluster. For example, cluster
        // 16 sets bit 0 of byte 2, at offset 32768 + 2 by default.
        bytes_[bitmap + cluster / 8] |= static_cast<std::uint8_t>(1u << (cluster % 8));
    }
}

std::uint64_t SyntheticVolume::RecordSector(std::uint32_t number) const {
    const std::uint32_t sectorsPerRecord = RecordSize() / layout_.bytesPerSector;
    // By default, record N is at sector 16 * 8 + N * 2, so record 5 is at sector 138.
    return layout_.mftCluster * layout_.sectorsPerCluster +
           std::uint64_t{number} * sectorsPerRecord;
}

std::string SyntheticVolume::WriteImage(const std::string& path) const {
    korvane::test::WriteWholeFile(path, bytes_);
    return path;
}

}  // namespace korvane::ntfs::test
