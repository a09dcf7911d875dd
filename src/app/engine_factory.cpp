/*
 * Decides which recovery engine serves an area and builds it. A probe reads the area's first
 * kProbeBytes and carries on past unreadable sectors. The recognised file system and the scan mode
 * then pick an EngineChoice, whose constructor is opened on the volume or image. Deep scans always
 * get CProfessionalRecovery, which is handed makers that call back into the quick-engine builders
 * here, one of them splitting a whole-disk image by its partition table. Those makers capture the
 * scan log by reference, so it must outlive any use of them.
 */
#include "app/engine_factory.h"

#include "app/image_layout.h"
#include "deep/partitioned_quick_scan.h"
#include "deep/professional_recovery.h"
#include "disk/image_stretch.h"
#include "disk/read_past_errors.h"
#include "disk/sector_device.h"
#include "engine/fast_ext_recovery.h"
#include "exfat/fast_exfat_recovery.h"
#include "fat/fast_fat_recovery.h"
#include "ntfs/fast_ntfs_recovery.h"
#include "platform/disk_table.h"
#include "platform/raw_disk.h"
#include "platform/volume_info.h"

namespace korvane::app {
namespace {

// Quick engines keep nothing in the scan log, so the parameter goes unused; it only gives every
// constructor the single signature EngineChoice stores.
template <typename Engine>
std::unique_ptr<IFileRecoveryParse> Construct(results::CScanLog&) {
    return std::make_unique<Engine>();
}

// The sector size a partition's boot sector declares, 0 for none.
std::uint32_t PartitionSectorSize(const ImageArea& area) {
    AreaProbe probe;
    // Failing to open the partition's stretch or to read its full probe yields 0, which the caller
    // treats the same as a matching size.
    if (ReadImageProbe(area.stretchPath, probe) != platform::kSuccess) return 0;
    return layout::BootSectorBytesPerSector(probe.bytes);
}

// Each partition of a whole-disk image with the quick engine of its file
// system, when there is one that counts in the table's sectors; null for
// an image without a partition table.
std::unique_ptr<deep::PartitionedQuickScan> PartitionedImageEngine(const std::string& imagePath,
                                                                   std::uint16_t volumeTag,
                                                                   results::CScanLog& scanLog) {
    ImageLayout imageLayout;
    // A layout that cannot be read and an image without a table both give null here, so the caller
    // cannot tell the two apart.
    if (ReadImageLayout(imagePath, imageLayout) != platform::kSuccess ||
        imageLayout.scheme == layout::PartitionScheme::kNone) {
        return nullptr;
    }
    // Names such as "p2" are given only when the table holds more than one partition, the same
    // rule QuickScanSources uses for path prefixes.
    const bool named = imageLayout.PartitionCount() > 1;
    std::vector<deep::QuickPartition> partitions;
    for (const ImageArea& area : imageLayout.areas) {
        if (area.kind != ImageArea::Kind::kPartition) continue;
        deep::QuickPartition partition{.name = named ? ImageLayout::AreaName(area) : std::string(),
                                       .number = area.number,
                                       .firstSector = area.firstSector,
                                       .sectorCount = area.sectorCount};
        const std::uint32_t declared = PartitionSectorSize(area);
        // Suppose a partition's boot sector declares 4,096-byte sectors while the table was read
        // in 512-byte ones. That partition keeps a null engine but stays in the list with its
        // extent. An unreadable boot sector gives 0, and the partition still gets an engine
        // attempt, which may itself return null.
        if (declared == 0 || declared == imageLayout.sectorSize) {
            partition.engine =
                CreateImageEngine(area.stretchPath, volumeTag, ScanMode::kQuick, scanLog);
        }
        partitions.push_back(std::move(partition));
    }
    // The partitions' firstSector and sectorCount are in table sectors, so the table's sector size
    // travels with them.
    return std::make_unique<deep::PartitionedQuickScan>(std::move(partitions),
                                                        imageLayout.sectorSize);
}

// The deep scan lists what the area's file system still knows through the
// quick engine made for the same area, or for each partition of a disk.
std::unique_ptr<IFileRecoveryParse> ConstructDeepScan(results::CScanLog& scanLog) {
    // Every maker builds in ScanMode::kQuick, so what the deep engine asks for is always a
    // file-system listing and never another sweep.
    return std::make_unique<deep::CProfessionalRecovery>(
        scanLog, deep::QuickEngineMakers{
                     .forImage =
                         [&scanLog](const std::string& imagePath, std::uint16_t volumeTag) {
                             return CreateImageEngine(imagePath, volumeTag, ScanMode::kQuick,
                                                      scanLog);
                         },
                     .forVolume =
                         [&scanLog](std::uint32_t diskNumber, std::uint64_t firstSector,
                                    std::uint64_t sectorCount, std::uint16_t volumeTag) {
                             return CreateVolumeEngine(diskNumber, firstSector, sectorCount,
                                                       volumeTag, ScanMode::kQuick, scanLog);
                         },
                     .forDiskImage =
                         [&scanLog](const std::string& imagePath, std::uint16_t volumeTag) {
                             return PartitionedImageEngine(imagePath, volumeTag, scanLog);
                         }});
}

// Raw reads of the disk must see what the volume's caches still hold.
void FlushVolumeOfArea(std::uint32_t diskNumber, std::uint64_t firstSector,
                       std::uint32_t sectorSize) {
    // When no partition device is found for the area, nothing is flushed and the raw read still
    // goes ahead.
    if (const std::optional<std::string> device =
            platform::PartitionDeviceOfArea(diskNumber, firstSector, sectorSize)) {
        platform::FlushVolume(*device);
    }
}

std::unique_ptr<IFileRecoveryParse> MakeEngine(const AreaProbe& probe, ScanMode mode,
                                               results::CScanLog& scanLog) {
    const EngineChoice choice = ChooseEngine(layout::RecognizeFileSystem(probe.bytes), mode);
    // In quick mode an unrecognised file system leaves construct null, and the result is a null
    // engine.
    return choice.construct != nullptr ? choice.construct(scanLog) : nullptr;
}

}  // namespace

Status ReadAreaProbe(platform::BlockReader& reader, std::uint64_t offset, AreaProbe& probe) {
    // The source's length must be known first, because the piecewise read below is given it as the
    // end of the source.
    if (const Status status = reader.Size(probe.sourceBytes); status != platform::kSuccess) {
        return status;
    }
    // A bad sector among the first ones of a failing disk must not keep it
    // from being recognised or swept.
    disk::PiecesRead read =
        disk::ReadPiecesPastErrors(reader, offset, probe.bytes.data(), layout::kProbeBytes,
                                   probe.deviceSectorSize, probe.sourceBytes);
    // The bytes and unreadable offsets are filled in even when the read came up short.
    probe.bytesRead = read.bytes;
    probe.unreadableOffsets = std::move(read.unreadableOffsets);
    probe.bootSectorUnreadable = read.firstUnreadable;
    // Only a full kProbeBytes counts as success. A 4 KiB image against the 16 KiB probe gives
    // kErrorHandleEof, and the create functions then make no engine.
    return probe.bytesRead == layout::kProbeBytes ? platform::kSuccess : platform::kErrorHandleEof;
}

// The one place that says which engine serves which file system and mode.
EngineChoice ChooseEngine(layout::FileSystemKind kind, ScanMode mode) {
    // Every readable area can be swept, whatever it holds.
    if (mode == ScanMode::kDeep) return {"CProfessionalRecovery", &ConstructDeepScan};
    // In quick mode only the four recognised kinds have an engine. kNone falls through to an empty
    // choice whose null className and construct mean no engine.
    switch (kind) {
        case layout::FileSystemKind::kNtfs:
            return {"CFastNtfsRecovery", &Construct<ntfs::CFastNtfsRecovery>};
        case layout::FileSystemKind::kFat:
            return {"CFastFatRecovery", &Construct<fat::CFastFatRecovery>};
        case layout::FileSystemKind::kExfat:
            return {"CFastExFatRecovery", &Construct<exfat::CFastExFatRecovery>};
        case FileSystemKind::kExt:
            return {"CFastExtRecovery", &Construct<engine::CFastExtRecovery>};
        case FileSystemKind::kNone:
            break;
    }
    return {};
}

Status ReadVolumeProbe(std::uint32_t diskNumber, std::uint64_t firstSector, AreaProbe& probe) {
    std::unique_ptr<platform::RawDisk> disk;
    if (const Status status = platform::OpenRawDisk(diskNumber, disk);
        status != platform::kSuccess) {
        return status;
    }
    // The disk's own sector size turns firstSector into a byte offset: sector 2,048 on a 512-byte
    // disk starts at byte 1,048,576.
    probe.deviceSectorSize = disk::DiskSectorSize(*disk);
    // The flush comes before the read, so the probe sees data the mounted volume may still hold
    // only in cache.
    FlushVolumeOfArea(diskNumber, firstSector, probe.deviceSectorSize);
    return ReadAreaProbe(*disk, firstSector * probe.deviceSectorSize, probe);
}

Status ReadImageProbe(const std::string& imagePath, AreaProbe& probe) {
    std::unique_ptr<platform::BlockReader> reader;
    if (const Status status = disk::OpenImageReader(imagePath, reader);
        status != platform::kSuccess) {
        return status;
    }
    // Images are always counted in kImageSectorSize sectors and probed from offset 0, because a
    // stretch path already begins at its area.
    probe.deviceSectorSize = disk::kImageSectorSize;
    return ReadAreaProbe(*reader, 0, probe);
}

std::unique_ptr<IFileRecoveryParse> CreateVolumeEngine(std::uint32_t diskNumber,
                                                       std::uint64_t firstSector,
                                                       std::uint64_t sectorCount,
                                                       std::uint16_t volumeTag, ScanMode mode,
                                                       results::CScanLog& scanLog) {
    AreaProbe probe;
    // Any probe failure, including a short read, means no engine and no attempt to open one.
    if (ReadVolumeProbe(diskNumber, firstSector, probe) != platform::kSuccess) return nullptr;
    std::unique_ptr<IFileRecoveryParse> engine = MakeEngine(probe, mode, scanLog);
    // The engine is opened on the same area the probe recognised, with the extent and tag the
    // caller gave.
    if (engine) engine->OpenVolume(diskNumber, firstSector, sectorCount, volumeTag);
    return engine;
}

std::unique_ptr<IFileRecoveryParse> CreateImageEngine(const std::string& imagePath,
                                                      std::uint16_t volumeTag, ScanMode mode,
                                                      results::CScanLog& scanLog) {
    AreaProbe probe;
    if (ReadImageProbe(imagePath, probe) != platform::kSuccess) return nullptr;
    std::unique_ptr<IFileRecoveryParse> engine = MakeEngine(probe, mode, scanLog);
    // The image engine is opened on the exact path that was probed, so a stretch path keeps the
    // engine confined to that area.
    if (engine) engine->OpenImage(imagePath, volumeTag);
    return engine;
}

}  // namespace korvane::app
