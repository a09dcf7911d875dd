/*
 * BootSectorMisfit needs at least 512 bytes and tries NTFS before FAT, so a sector that passes
 * both tests is judged as NTFS. Each kind's check runs in a fixed order: impossible sizes, then
 * the declared volume length against the area, then where its own structures begin. The first
 * failed step returns a sentence for the user. When no step fails, or the sector looks like
 * neither kind, nothing is returned.
 */
#include "layout/boot_sector_fit.h"

#include <bit>
#include <climits>
#include <cstdint>
#include <string_view>

#include "layout/boot_sector.h"
#include "layout/fat_geometry.h"
#include "layout/file_system_recognition.h"
#include "layout/ntfs_layout.h"
#include "platform/little_endian.h"

namespace korvane::layout {
namespace {

using ntfs::kNtfsOemName;
using platform::LoadByte;
using platform::LoadLe16;
using platform::LoadLe32;
using platform::LoadLe64;

// FAT12/16 keep the type text at this offset; FAT32 keeps it at fat::kBootFat32TypeText, and
// LooksLikeFat checks both places.
constexpr std::size_t kFat1216TypeText = 54;
constexpr std::string_view kFatTypeTextStart = "FAT";
// mkfs.fat writes one or two; no formatter writes more.
constexpr std::uint32_t kMostFats = 2;

// A boot sector recognised as NTFS, or one that says it is (its OEM name
// and signature) whatever its sizes.
bool LooksLikeNtfs(std::span<const std::uint8_t> probe) {
    // The fallback catches a sector that names itself NTFS but whose sizes the full recogniser
    // rejects, so NtfsMisfit can report those sizes instead of passing the sector as no boot
    // sector.
    return IsNtfsBootSector(probe) ||
           (BytesEqual(probe, kBootOemName, kNtfsOemName) && HasBootSignature(probe));
}

// The same for FAT: its signature, a jump to its boot code and a type text
// beginning "FAT" where FAT12/16 or FAT32 keep it.
bool LooksLikeFat(std::span<const std::uint8_t> probe) {
    if (IsFatBootSector(probe)) return true;
    // 0xE9 and 0xEB are the x86 near and short jump opcodes that begin FAT boot code.
    const bool jump = LoadByte(probe, 0) == 0xE9 || LoadByte(probe, 0) == 0xEB;
    return jump && HasBootSignature(probe) &&
           (BytesEqual(probe, kFat1216TypeText, kFatTypeTextStart) ||
            BytesEqual(probe, fat::kBootFat32TypeText, kFatTypeTextStart));
}

std::string Number(std::uint64_t value) { return std::to_string(value); }

// Sizes no volume of either kind has.
std::optional<std::string> ImpossibleSizes(std::uint32_t bytesPerSector,
                                           std::uint32_t sectorsPerCluster) {
    // A value of 520 is in range but not a power of two, so it fails; 8192 is a power of two but
    // above 4096, so it also fails.
    if (bytesPerSector < 512 || bytesPerSector > 4096 || !std::has_single_bit(bytesPerSector)) {
        return "the boot sector declares " + Number(bytesPerSector) +
               " bytes per sector, which no volume has";
    }
    // Zero has no single bit set, so a zero cluster size fails here; later divisions and
    // multiplications by sectorsPerCluster rely on that.
    if (!std::has_single_bit(sectorsPerCluster)) {
        return "the boot sector declares " + Number(sectorsPerCluster) +
               " sectors per cluster, which no volume has";
    }
    return std::nullopt;
}

std::optional<std::string> VolumeLongerThanArea(std::uint64_t totalSectors,
                                                std::uint32_t bytesPerSector,
                                                std::uint64_t areaSectors) {
    // Equal counts fit, so a volume that exactly fills the area passes.
    if (totalSectors <= areaSectors) return std::nullopt;
    return "the boot sector describes " + Number(totalSectors) + " sectors of " +
           Number(bytesPerSector) + " bytes, but the source holds " + Number(areaSectors);
}

std::optional<std::string> NtfsMisfit(std::span<const std::uint8_t> probe,
                                      std::uint64_t areaBytes) {
    const std::uint16_t declared = LoadLe16(probe, kBootBytesPerSector);
    // NTFS lets the field be 0 for 512.
    const std::uint32_t bytesPerSector = declared != 0 ? declared : 512;
    const std::uint32_t sectorsPerCluster = LoadByte(probe, kBootSectorsPerCluster);
    if (auto impossible = ImpossibleSizes(bytesPerSector, sectorsPerCluster)) return impossible;
    // bytesPerSector is non-zero after ImpossibleSizes. Example: a 1,048,576-byte area of
    // 4096-byte sectors gives 256 sectors.
    const std::uint64_t areaSectors = areaBytes / bytesPerSector;
    if (auto longer = VolumeLongerThanArea(LoadLe64(probe, ntfs::kBootTotalSectors), bytesPerSector,
                                           areaSectors)) {
        return longer;
    }
    // The product saturates to UINT64_MAX instead of wrapping, so a huge MFT cluster still lands
    // past the area. Example: cluster 4 at 8 sectors per cluster is sector 32.
    const std::uint64_t mftCluster = LoadLe64(probe, ntfs::kBootMftCluster);
    const std::uint64_t mftSector =
        mftCluster <= UINT64_MAX / sectorsPerCluster ? mftCluster * sectorsPerCluster : UINT64_MAX;
    // The MFT must begin strictly before the area's last sector count.
    if (mftSector < areaSectors) return std::nullopt;
    return "its MFT would begin at sector " + Number(mftSector) + ", past the source's " +
           Number(areaSectors) + " sectors";
}

std::optional<std::string> FatMisfit(std::span<const std::uint8_t> probe, std::uint64_t areaBytes) {
    // Unlike NTFS, there is no allowance for 0 meaning 512, so a zero field fails ImpossibleSizes.
    const std::uint32_t bytesPerSector = LoadLe16(probe, kBootBytesPerSector);
    const std::uint32_t sectorsPerCluster = LoadByte(probe, kBootSectorsPerCluster);
    if (auto impossible = ImpossibleSizes(bytesPerSector, sectorsPerCluster)) return impossible;
    const std::uint32_t fatCount = LoadByte(probe, kBootFatCount);
    // Both 0 and 3 FATs fail here.
    if (fatCount == 0 || fatCount > kMostFats) {
        return "the boot sector declares " + Number(fatCount) + " FATs, which no volume has";
    }
    const std::optional<fat::FatGeometry> geometry = fat::FatGeometryFromBootSector(probe, 0);
    // When no geometry can be derived, no misfit is reported.
    if (!geometry) return std::nullopt;
    const std::uint64_t areaSectors = areaBytes / bytesPerSector;
    if (auto longer = VolumeLongerThanArea(geometry->totalSectors, bytesPerSector, areaSectors)) {
        return longer;
    }
    // A first data sector equal to the total passes, which leaves an empty cluster heap.
    if (geometry->firstDataSector > geometry->totalSectors) {
        return "its FATs and root folder end at sector " + Number(geometry->firstDataSector) +
               ", past the volume's " + Number(geometry->totalSectors) + " sectors";
    }
    // Clusters are numbered from 2.
    const std::uint64_t lastCluster = std::uint64_t{geometry->clusterCount} + 1;
    // Only FAT32 keeps its root in a cluster. With 1000 clusters, the valid root clusters run from
    // 2 to 1001.
    if (geometry->isFat32 && (geometry->rootCluster < 2 || geometry->rootCluster > lastCluster)) {
        return "its root folder would begin at cluster " + Number(geometry->rootCluster) +
               ", outside the volume's clusters 2 to " + Number(lastCluster);
    }
    return std::nullopt;
}

}  // namespace

std::optional<std::string> BootSectorMisfit(std::span<const std::uint8_t> probe,
                                            std::uint64_t areaBytes) {
    // A probe too short to hold a boot sector is treated as having none.
    if (probe.size() < kBootSectorBytes) return std::nullopt;
    if (LooksLikeNtfs(probe)) return NtfsMisfit(probe, areaBytes);
    if (LooksLikeFat(probe)) return FatMisfit(probe, areaBytes);
    return std::nullopt;
}

}  // namespace korvane::layout
