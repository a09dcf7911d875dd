#pragma once

#include <algorithm>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "disk/volume_discovery.h"

namespace korvane::test {

// Disks and volumes as a test describes them; a test may change them
// between refreshes to play media that come and go.
class FakeDiscovery : public disk::VolumeDiscovery {
public:
    static constexpr std::uint64_t kCylinder = 255 * 63;

    disk::Status listStatus = platform::kSuccess;
    std::vector<platform::VolumeEntry> volumes;
    std::map<std::uint32_t, disk::DiskShape> disks;
    std::map<std::uint32_t, disk::Status> failingDisks;
    // How often the volumes were listed: once per refresh.
    int listVolumesCalls = 0;

    disk::Status ListVolumes(std::vector<platform::VolumeEntry>& out) override {
        ++listVolumesCalls;
        out = volumes;
        return listStatus;
    }
    std::uint32_t DiskCount() override {
        std::uint32_t count = 0;
        for (const auto& [number, shape] : disks) count = std::max(count, number + 1);
        for (const auto& [number, status] : failingDisks) count = std::max(count, number + 1);
        return count;
    }
    disk::Status QueryDisk(std::uint32_t number, disk::DiskShape& shape) override {
        if (failingDisks.contains(number)) return failingDisks[number];
        if (!disks.contains(number)) return platform::kErrorFileNotFound;
        shape = disks[number];
        return platform::kSuccess;
    }

    // A disk of sectors 512-byte sectors with 255 heads of 63 sectors.
    void AddDisk(std::uint32_t number, std::uint64_t sectors, std::uint32_t bytesPerSector = 512) {
        disks[number] = {{static_cast<std::int64_t>(sectors / kCylinder), platform::kMediaTypeFixed,
                          255, 63, bytesPerSector},
                         sectors * bytesPerSector};
    }
    // A volume positioned in sectors of the given size.
    platform::VolumeEntry& AddVolume(std::uint32_t disk, std::uint32_t partition,
                                     std::uint64_t firstSector, std::uint64_t sectorCount,
                                     const std::string& fileSystem = "NTFS",
                                     std::uint8_t type = 0x07, std::uint32_t sectorSize = 512) {
        platform::VolumeEntry volume;
        volume.devicePath = "/dev/disk" + std::to_string(disk) + "p" + std::to_string(partition);
        volume.diskNumber = disk;
        volume.partitionNumber = partition;
        volume.startBytes = firstSector * sectorSize;
        volume.lengthBytes = sectorCount * sectorSize;
        volume.partitionType = type;
        volume.identity.fileSystem = fileSystem;
        volumes.push_back(volume);
        return volumes.back();
    }
    // Takes a disk and its volumes away, as when it is unplugged.
    void RemoveDisk(std::uint32_t number) {
        disks.erase(number);
        std::erase_if(volumes, [number](const platform::VolumeEntry& volume) {
            return volume.diskNumber == number;
        });
    }
};

}  // namespace korvane::test
