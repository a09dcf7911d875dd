#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <utility>
#include <vector>

#include "engine/volume_device_engine.h"
#include "found_files_check.h"
#include "platform/block_reader.h"
#include "scratch_scan_log.h"

namespace korvane::fuzz {

// Lays a fuzzer's input into a volume whose boot sector the fuzzer wrote:
// its first fatBytes become the start of the FAT at fatOffset, the rest the
// clusters from heapOffset on, as much as heapBytes holds.
inline void SpreadInput(std::vector<std::uint8_t>& volume, const std::uint8_t* data,
                        std::size_t size, std::size_t fatOffset, std::size_t fatBytes,
                        std::size_t heapOffset, std::size_t heapBytes) {
    const std::size_t fat = std::min(size, fatBytes);
    std::memcpy(volume.data() + fatOffset, data, fat);
    std::memcpy(volume.data() + heapOffset, data + fat, std::min(size - fat, heapBytes));
}

// Scans a built volume with a quick engine, maps its free space and checks
// what it found; a volume the engine cannot open at all aborts, since the
// fuzzer wrote a sound boot sector.
inline void ScanBuiltVolume(engine::VolumeDeviceEngine& engine, std::vector<std::uint8_t> volume) {
    engine.SetScanFolder(ScratchScanFolder());
    if (engine.OpenReader(std::make_unique<platform::MemoryBlockReader>(std::move(volume)), 1) !=
        0) {
        std::abort();
    }
    engine.Scan("");
    engine.BuildUsageMap();
    CheckFoundFiles(engine);
}

}  // namespace korvane::fuzz
