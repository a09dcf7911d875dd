/*
 * Reads 32-bit FAT entries of an exFAT volume through one cached window of sectors. Open binds the
 * device, geometry and volume start and empties the window. It must come before any Entry call,
 * since Entry returns nothing while no device is bound. Entry reloads the window only when the
 * asked entry lies outside it, so following a chain within one mebibyte of the FAT costs one read.
 */
#include "exfat/exfat_table.h"

#include <algorithm>

#include "platform/little_endian.h"

namespace korvane::exfat {

void ExFatTable::Open(disk::SectorDevice& device, const ExFatGeometry& geometry,
                      std::uint64_t volumeStart) {
    device_ = &device;
    geometry_ = geometry;
    volumeStart_ = volumeStart;
    window_.clear();
}

std::optional<std::uint32_t> ExFatTable::Entry(std::uint32_t cluster) {
    if (device_ == nullptr) return std::nullopt;
    const std::uint64_t byte = std::uint64_t{cluster} * 4;
    const std::uint64_t fatBytes = std::uint64_t{geometry_.fatSectors} * geometry_.bytesPerSector;
    if (byte + 4 > fatBytes) return std::nullopt;
    // Windows start on kWindowBytes boundaries: cluster 300000 has its entry at byte 1,200,000, so
    // the window loaded starts at 1,048,576 and holds that entry at offset 151,424.
    if (window_.empty() || byte < windowFirstByte_ || byte + 4 > windowFirstByte_ + window_.size()) {
        windowFirstByte_ = byte / kWindowBytes * kWindowBytes;
        // The last window is cut at the FAT's end instead of reading past it.
        const std::uint64_t bytes = std::min<std::uint64_t>(kWindowBytes, fatBytes - windowFirstByte_);
        const auto sectors = static_cast<std::uint32_t>(bytes / geometry_.bytesPerSector);
        window_.resize(std::size_t{sectors} * geometry_.bytesPerSector);
        std::uint32_t sectorsRead = 0;
        disk::ReadSectors(sectors, *device_, window_.data(),
                          volumeStart_ + geometry_.fatOffset +
                              windowFirstByte_ / geometry_.bytesPerSector,
                          geometry_.bytesPerSector, sectorsRead);
        // After a short read the window keeps only the sectors read, and the check below refuses
        // entries beyond them.
        window_.resize(std::size_t{sectorsRead} * geometry_.bytesPerSector);
        if (byte + 4 > windowFirstByte_ + window_.size()) return std::nullopt;
    }
    return platform::LoadLe32(window_.data() + (byte - windowFirstByte_));
}

}  // namespace korvane::exfat
