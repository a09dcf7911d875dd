/*
 * Builds FAT16 or FAT32 volumes in memory for tests, holding only the sectors that were touched,
 * in a map keyed by sector index. The constructor derives the layout from the cluster count and
 * writes the boot sector and the reserved FAT entries. SetFat, Chain, PutEntry and PutData then
 * write through Sector, which adds a zeroed sector on first use. Reader hands a copy of the map to
 * a SparseReader that fills gaps with zeros, and Bytes flattens that reader into one vector. A
 * reader or vector already taken therefore does not see later writes.
 */
#pragma once

#include <array>
#include <cstdint>
#include <cstring>
#include <map>
#include <memory>
#include <span>
#include <vector>

#include "platform/block_reader.h"
#include "platform/little_endian.h"

namespace korvane::fat::test {

// A FAT16 or FAT32 volume written sector by sector, every sector not
// written reading as zeros, so that volumes of any size cost only what they
// hold: 512-byte sectors, one sector per cluster, one FAT, and on FAT16 a
// 32-sector root directory.
class SyntheticFatVolume {
public:
    static constexpr std::uint32_t kSectorBytes = 512;
    using Entry = std::array<std::uint8_t, 32>;

    // For 64 clusters on FAT32: 66 × 4 = 264 bytes need one FAT sector after 32 reserved, so data
    // starts at 33 and the volume is 97 sectors. On FAT16: 132 bytes need one sector after 4
    // reserved, plus 32 root sectors, so data starts at 37 and the volume is 101 sectors.
    SyntheticFatVolume(bool fat32, std::uint32_t clusters) : fat32_(fat32), clusters_(clusters) {
        const std::uint64_t fatBytes = std::uint64_t{clusters + 2} * (fat32 ? 4 : 2);
        fatSectors_ = static_cast<std::uint32_t>((fatBytes + kSectorBytes - 1) / kSectorBytes);
        reserved_ = fat32 ? 32 : 4;
        rootSectors_ = fat32 ? 0 : 32;
        firstDataSector_ = reserved_ + fatSectors_ + rootSectors_;
        const std::uint64_t total = firstDataSector_ + std::uint64_t{clusters};
        std::uint8_t* boot = Sector(0);
        boot[0] = 0xEB;
        boot[1] = 0x3C;
        boot[2] = 0x90;
        // Standard boot fields: bytes per sector, one sector per cluster, the reserved count, one
        // FAT, and root entries at 16 per sector, which is 512 on FAT16 and 0 on FAT32.
        platform::StoreLe16(boot + 11, kSectorBytes);
        boot[13] = 1;
        platform::StoreLe16(boot + 14, static_cast<std::uint16_t>(reserved_));
        boot[16] = 1;
        platform::StoreLe16(boot + 17, static_cast<std::uint16_t>(rootSectors_ * 16));
        boot[21] = 0xF8;
        // The 16-bit total holds FAT16 volumes under 65,536 sectors. Larger ones, and every FAT32
        // volume, use the 32-bit field at offset 32.
        if (!fat32 && total < 0x10000) {
            platform::StoreLe16(boot + 19, static_cast<std::uint16_t>(total));
        } else {
            platform::StoreLe32(boot + 32, static_cast<std::uint32_t>(total));
        }
        if (fat32) {
            platform::StoreLe32(boot + 36, fatSectors_);
            // Root cluster 2, matching the chain end set for cluster 2 below.
            platform::StoreLe32(boot + 44, 2);
            std::memcpy(boot + 82, "FAT32   ", 8);
        } else {
            platform::StoreLe16(boot + 22, static_cast<std::uint16_t>(fatSectors_));
            std::memcpy(boot + 54, "FAT16   ", 8);
        }
        boot[510] = 0x55;
        boot[511] = 0xAA;
        // FAT entries 0 and 1 are reserved; the first carries the media byte 0xF8.
        SetFat(0, fat32 ? 0x0FFFFFF8 : 0xFFF8);
        SetFat(1, fat32 ? 0x0FFFFFFF : 0xFFFF);
        if (fat32) SetFat(2, 0x0FFFFFFF);  // the root directory
    }

    std::uint32_t FirstDataSector() const { return firstDataSector_; }
    std::uint64_t TotalSectors() const { return firstDataSector_ + std::uint64_t{clusters_}; }
    std::uint64_t ClusterSector(std::uint32_t cluster) const {
        // Clusters 0 and 1 map to the first sector after the FAT, the FAT16 root. PutEntry uses
        // cluster 0 for root slots.
        if (cluster < 2) return reserved_ + fatSectors_;  // the FAT12/16 root
        return firstDataSector_ + std::uint64_t{cluster - 2};
    }

    void SetFat(std::uint32_t cluster, std::uint32_t value) {
        const std::uint64_t offset = std::uint64_t{cluster} * (fat32_ ? 4 : 2);
        // Entries are 4 or 2 bytes each from the first sector after the reserved area. On FAT32,
        // cluster 200 is offset 800: sector 33, byte 288.
        std::uint8_t* sector = Sector(reserved_ + offset / kSectorBytes);
        if (fat32_) {
            platform::StoreLe32(sector + offset % kSectorBytes, value);
        } else {
            platform::StoreLe16(sector + offset % kSectorBytes, static_cast<std::uint16_t>(value));
        }
    }
    // A live chain through the clusters given, in order.
    void Chain(std::initializer_list<std::uint32_t> clusters) {
        const std::uint32_t end = fat32_ ? 0x0FFFFFFF : 0xFFFF;
        for (auto it = clusters.begin(); it != clusters.end(); ++it) {
            // Each cluster points to the next, and the last gets the end marker. An empty list
            // writes nothing.
            SetFat(*it, std::next(it) == clusters.end() ? end : *std::next(it));
        }
    }
    // Entry slot i of a directory cluster (0 for the FAT16 root).
    void PutEntry(std::uint32_t cluster, std::uint32_t slot, const Entry& entry) {
        const std::uint64_t offset = std::uint64_t{slot} * 32;
        // Slots past 15 run into the following sectors. Slot 17 is byte 32 of the second sector,
        // which with one sector per cluster is the next cluster or the next root sector.
        std::memcpy(Sector(ClusterSector(cluster) + offset / kSectorBytes) + offset % kSectorBytes,
                    entry.data(), entry.size());
    }
    void PutData(std::uint32_t cluster, std::span<const std::uint8_t> bytes) {
        // Copied 512 bytes at a time into consecutive sectors, the last piece shorter. With one
        // sector per cluster, data longer than 512 bytes spills into the following clusters.
        for (std::size_t done = 0; done < bytes.size(); done += kSectorBytes) {
            std::memcpy(Sector(ClusterSector(cluster) + done / kSectorBytes), bytes.data() + done,
                        std::min<std::size_t>(kSectorBytes, bytes.size() - done));
        }
    }

    // The volume's bytes, cut to a number of sectors when asked.
    std::unique_ptr<platform::BlockReader> Reader(std::uint64_t sectors = 0) const {
        // A sector count of 0 means the whole volume. Any other count sets where reads end,
        // returning zeros past TotalSectors when larger.
        return std::make_unique<SparseReader>(
            sectors_, (sectors != 0 ? sectors : TotalSectors()) * kSectorBytes);
    }
    std::vector<std::uint8_t> Bytes() const {
        std::vector<std::uint8_t> bytes(TotalSectors() * kSectorBytes, 0);
        Reader()->ReadAt(0, bytes);
        return bytes;
    }

private:
    using SectorBytes = std::array<std::uint8_t, kSectorBytes>;
    class SparseReader : public platform::BlockReader {
    public:
        SparseReader(std::map<std::uint64_t, SectorBytes> sectors, std::uint64_t size)
            : sectors_(std::move(sectors)), size_(size) {}
        platform::IoResult ReadAt(std::uint64_t offset, std::span<std::uint8_t> buffer) override {
            // A read starting at or past the end returns no bytes but still succeeds.
            if (offset >= size_) return {0, platform::kSuccess};
            const std::size_t count =
                static_cast<std::size_t>(std::min<std::uint64_t>(buffer.size(), size_ - offset));
            // The range is zeroed first, then each stored sector overlapping it is laid over it.
            // lower_bound at offset / 512 starts with the sector that contains offset.
            std::memset(buffer.data(), 0, count);
            for (auto it = sectors_.lower_bound(offset / kSectorBytes);
                 it != sectors_.end() && it->first * kSectorBytes < offset + count; ++it) {
                const std::uint64_t start = std::max(offset, it->first * kSectorBytes);
                // Each sector is clipped to the requested range. A 100-byte read at byte 700 takes
                // bytes 188 to 287 of sector 1.
                const std::uint64_t end = std::min(offset + count, (it->first + 1) * kSectorBytes);
                std::memcpy(buffer.data() + (start - offset),
                            it->second.data() + (start - it->first * kSectorBytes), end - start);
            }
            return {count, platform::kSuccess};
        }
        platform::Status Size(std::uint64_t& size) override {
            size = size_;
            return platform::kSuccess;
        }

    private:
        std::map<std::uint64_t, SectorBytes> sectors_;
        std::uint64_t size_;
    };

    // map's operator[] adds a value-initialised, and so zeroed, sector when the index is new.
    std::uint8_t* Sector(std::uint64_t index) { return sectors_[index].data(); }

    bool fat32_;
    std::uint32_t clusters_;
    std::uint32_t fatSectors_ = 0;
    std::uint32_t reserved_ = 0;
    std::uint32_t rootSectors_ = 0;
    std::uint32_t firstDataSector_ = 0;
    std::map<std::uint64_t, SectorBytes> sectors_;
};

}  // namespace korvane::fat::test
