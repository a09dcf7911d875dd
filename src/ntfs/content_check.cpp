#include "ntfs/content_check.h"

#include <vector>

#include "carving/sector_examination.h"
#include "ntfs/ntfs_item_data.h"
#include "results/categories.h"

namespace korvane::ntfs {

std::uint32_t CheckItemContent(const NtfsVolume& volume, disk::SectorDevice& device,
                               const results::ScanItem& item) {
    const std::string_view name = results::NameText(item.name);
    const std::string extension = name.find('.') != std::string_view::npos
                                      ? results::ExtensionOf(name)
                                      : std::string();
    const std::uint32_t bytesPerSector = volume.Parameters().bytesPerSector;
    std::vector<std::uint8_t> data;
    const Status status = ReadResidentData(volume, item.entrySector, data);
    if (status == platform::kSuccess) {
        if (data.empty()) return 0;
        if (extension.empty()) return 1;
        return carving::MatchesExtension(data, extension, &device, static_cast<std::int32_t>(bytesPerSector),
                                         item.entrySector)
                   ? 1
                   : 0;
    }
    if (status != kDataNotResident || extension.empty() || item.clusterSize <= 0) return 1;
    RunList runs;
    if (volume.FindAttributeRuns(item.entrySector, kAttributeData, runs) != platform::kSuccess ||
        runs.empty()) {
        return 1;
    }
    const std::uint64_t sector =
        static_cast<std::uint64_t>(item.clusterSize) * static_cast<std::uint64_t>(runs.front().delta) /
            bytesPerSector +
        item.volumeBase;
    if (sector == 0) return 1;
    std::vector<std::uint8_t> first(bytesPerSector);
    std::uint32_t sectorsRead = 0;
    volume.ReadSectors(1, first.data(), sector, sectorsRead);
    if (sectorsRead == 0) return 1;
    return carving::MatchesExtension(first, extension, &device, static_cast<std::int32_t>(bytesPerSector), sector)
               ? 1
               : 0;
}

}  // namespace korvane::ntfs
