#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/file_recovery_parse.h"
#include "layout/file_system_recognition.h"
#include "platform/block_reader.h"
#include "results/scan_log.h"

namespace korvane::app {

using layout::FileSystemKind;
using engine::IFileRecoveryParse;
using layout::kProbeBytes;
using platform::Status;

// The user's choice between the deleted-file scan and the deep scan.
enum class ScanMode : int { kQuick = 0, kDeep = 1 };

// The engine class the factory makes for a recognised file system and mode;
// a null name when it makes none.
struct EngineChoice {
    const char* className = nullptr;
    std::unique_ptr<IFileRecoveryParse> (*construct)(results::CScanLog& scanLog) = nullptr;
};
EngineChoice ChooseEngine(layout::FileSystemKind kind, ScanMode mode);

// The first 16 KiB of an area, as the factory reads them to recognise it.
struct AreaProbe {
    std::vector<std::uint8_t> bytes = std::vector<std::uint8_t>(layout::kProbeBytes);
    std::uint64_t bytesRead = 0;
    // Bytes per sector of the disk (512 for an image).
    std::uint32_t deviceSectorSize = 512;
    // Length of the image file or the whole disk.
    std::uint64_t sourceBytes = 0;
    // Where on the source the sectors of the probe that did not read and
    // came as zeros lie, in bytes; whether the first of them, the boot
    // sector, is one.
    std::vector<std::uint64_t> unreadableOffsets;
    bool bootSectorUnreadable = false;
};
// 0 when all 16 KiB were read; kErrorHandleEof when the source ends before;
// otherwise the error of the open or the size. A failed read does not end
// the probe: the rest is read sector by sector, bad sectors as zeros.
Status ReadAreaProbe(platform::BlockReader& reader, std::uint64_t offset, AreaProbe& probe);
Status ReadVolumeProbe(std::uint32_t diskNumber, std::uint64_t firstSector, AreaProbe& probe);
Status ReadImageProbe(const std::string& imagePath, AreaProbe& probe);

// Recognise the area and make the engine for it, opened on the area; a deep
// scan keeps its stores and saved position in the scan log given.
// Null when the source cannot be opened, its first 16 KiB cannot be read in
// full, or no engine exists for what was recognised in this mode. An engine
// whose own open failed is still returned; its operations then report the
// error or find nothing.
std::unique_ptr<IFileRecoveryParse> CreateVolumeEngine(std::uint32_t diskNumber,
                                                       std::uint64_t firstSector,
                                                       std::uint64_t sectorCount,
                                                       std::uint16_t volumeTag, ScanMode mode,
                                                       results::CScanLog& scanLog);
std::unique_ptr<IFileRecoveryParse> CreateImageEngine(const std::string& imagePath,
                                                      std::uint16_t volumeTag, ScanMode mode,
                                                      results::CScanLog& scanLog);

}  // namespace korvane::app
