#pragma once

#include <cstdint>
#include <memory>

#include "disk/sector_device.h"
#include "layout/fat_geometry.h"

namespace korvane::fat {

using platform::Status;

// Whether a raw FAT entry ends a chain: 0xFF8 and above on FAT12, 0xFFF8 on
// FAT16, 0x0FFFFFF8 on FAT32 (its reserved top four bits cleared).
bool IsEndOfChain(FatType type, std::uint32_t value);

// Consecutive sectors of the first FAT (a sector of it that does not read
// taken from the next copy), read 16 MiB at a time (or the whole
// FAT, when it is smaller) so that chain walks and usage maps of all but the
// largest FAT32 volumes cost one read.
class FatWindow {
public:
    static constexpr std::uint32_t kWindowBytes = 16 * 1024 * 1024;

    // Binds the window to a volume and loads it from the start of the FAT.
    // The device must outlive the window. The status is that of the load: a
    // window whose load failed is still bound and loads again on the next
    // entry it is asked for.
    Status Open(disk::SectorDevice& device, const FatGeometry& geometry);
    bool IsOpen() const { return device_ != nullptr; }

    // The raw FAT entry of a cluster: 12 bits on FAT12, 16 on FAT16, all 32
    // on FAT32 (the reserved top four bits included). A window that was never
    // opened answers cluster + 1 for every cluster, so that callers follow
    // runs of consecutive clusters. 30 when a reload delivers no sector, or
    // the status of a failing read; the value is then 0.
    Status ReadFatEntry(std::uint32_t cluster, std::uint32_t& value);

    // The cluster after this one; 0 when there is none. A live chain is
    // followed as the FAT records it. A free cluster, which is what every
    // cluster of a deleted file is, continues into the next cluster while
    // that is free too (or unreadable), so a deleted file is followed as a
    // contiguous run that stops before the first cluster in use. An entry
    // that cannot be read counts as free, and its read status is returned.
    // Callers stop at 0, and when the answer equals the cluster asked about.
    Status NextCluster(std::uint32_t cluster, std::uint32_t& next);

    // Index, within the FAT, of the first sector the window holds.
    std::uint32_t FirstWindowSector() const { return firstWindowSector_; }

private:
    Status Load(std::uint32_t firstWindowSector);
    // Fills a sector of the window that did not read from the first other
    // copy of the FAT in which that sector reads.
    void ReadFromOtherCopies(std::uint32_t fatSector, std::uint32_t windowSector);

    disk::SectorDevice* device_ = nullptr;
    FatGeometry geometry_;
    std::unique_ptr<std::uint8_t[]> buffer_;
    std::uint32_t windowBytes_ = kWindowBytes;
    std::uint32_t firstWindowSector_ = 0;
    bool loaded_ = false;
};

}  // namespace korvane::fat
