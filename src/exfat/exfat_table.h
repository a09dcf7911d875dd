#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "disk/sector_device.h"
#include "exfat/exfat_boot_region.h"

namespace korvane::exfat {

// The first FAT of an exFAT volume, read a window of sectors at a time as
// chains are followed.
class ExFatTable {
public:
    static constexpr std::uint32_t kWindowBytes = 1024 * 1024;

    // Binds the table to a volume whose boot sector lies at volumeStart (in
    // the volume's sectors); the device must outlive the table.
    void Open(disk::SectorDevice& device, const ExFatGeometry& geometry, std::uint64_t volumeStart);
    // The entry of a cluster; nothing when its sector cannot be read.
    std::optional<std::uint32_t> Entry(std::uint32_t cluster);

private:
    disk::SectorDevice* device_ = nullptr;
    ExFatGeometry geometry_;
    std::uint64_t volumeStart_ = 0;
    std::uint64_t windowFirstByte_ = 0;
    std::vector<std::uint8_t> window_;
};

}  // namespace korvane::exfat
