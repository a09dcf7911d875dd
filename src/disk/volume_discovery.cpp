/*
 * Answers the disk-enumeration queries from the platform's disk and volume tables. ListVolumes and
 * DiskCount pass straight through. QueryDisk opens the disk and fails with the geometry query's
 * status, but treats a failed length query as length 0 instead of an error.
 */
#include "disk/volume_discovery.h"

#include "platform/disk_table.h"

namespace korvane::disk {
namespace {

class SystemVolumeDiscovery : public VolumeDiscovery {
public:
    Status ListVolumes(std::vector<platform::VolumeEntry>& volumes) override {
        return platform::ListVolumes(volumes);
    }

    std::uint32_t DiskCount() override {
        // The disks are listed again on every call, and the count is narrowed to 32 bits.
        return static_cast<std::uint32_t>(platform::ListDisks().size());
    }

    Status QueryDisk(std::uint32_t diskNumber, DiskShape& shape) override {
        std::unique_ptr<platform::RawDisk> disk;
        if (const Status status = platform::OpenRawDisk(diskNumber, disk);
            status != platform::kSuccess) {
            return status;
        }
        if (const Status status = disk->QueryGeometry(shape.geometry); status != platform::kSuccess) {
            return status;
        }
        if (disk->QueryLength(shape.lengthBytes) != platform::kSuccess) shape.lengthBytes = 0;
        return platform::kSuccess;
    }
};

}  // namespace

std::unique_ptr<VolumeDiscovery> MakeSystemVolumeDiscovery() {
    return std::make_unique<SystemVolumeDiscovery>();
}

}  // namespace korvane::disk
