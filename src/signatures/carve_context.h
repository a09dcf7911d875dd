#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "disk/sector_device.h"
#include "engine/walk_buffer.h"
#include "results/callbacks.h"
#include "signatures/ts_range_list.h"

namespace korvane::signatures {

using platform::Status;

// What the recognisers and length rules know besides the bytes they are
// given: the device they may read further sectors from, where the file
// being examined starts, the figures for the progress reports of long
// walks, and the transport-stream state that lives for a whole deep scan.
// One scan examines sectors through one context, from one thread.
struct CarveContext {
    // Bytes per sector of the scanned device.
    std::int32_t sectorSize = 512;
    disk::SectorDevice* device = nullptr;
    // First sector of the file being examined.
    std::uint64_t fileStartSector = 0;
    // The sector a recogniser is looking at: the file start during the
    // table lookup, advanced by one for each sector a walk tests, so that
    // recognisers that read neighbouring sectors read the right ones.
    std::uint64_t currentSector = 0;

    // Progress as it stood when the examination began.
    std::uint64_t sectorsDone = 0;
    std::uint64_t sectorsTotal = 0;
    std::int32_t secondsLeft = 0;
    std::uint64_t filesFound = 0;
    results::ScanProgressCallback progressCallback = nullptr;
    void* progressContext = nullptr;
    int progressWeight = 0;
    // The last answer of the progress callback inside a walk;
    // RECOVERY_CANCELLED means the user stopped the scan.
    std::int32_t cancelStatus = 0;

    // Set when a file is recognised, before it is measured: the file is a
    // transport stream (tsWalkActive) or a time-coded one (mtsWalkActive).
    // They stay until the next recognised file, so they hold during the
    // file's walk and the sweep after it.
    bool tsWalkActive = false;
    bool mtsWalkActive = false;
    TsRangeList tsRanges;

    // The 64 KiB buffer every walk of this context reads its chunks into:
    // its own, so that scans on two threads never read into one buffer.
    std::unique_ptr<std::uint8_t[]> walkBuffer =
        std::make_unique<std::uint8_t[]>(engine::kWalkBufferBytes);
    // Recognisers read neighbouring sectors into this one, never into the
    // walk buffer: they also run inside walks, as boundary tests.
    std::vector<std::uint8_t> lookAheadBuffer;

    std::uint32_t SectorBytes() const { return static_cast<std::uint32_t>(sectorSize); }
    // The device's sectors from first on, at most count of them: the count
    // is cut at the end of the device. 0 when every sector asked for (after
    // the cut) was read.
    Status ReadDeviceSectors(std::uint64_t first, std::uint32_t count, std::uint8_t* buffer,
                             std::uint32_t& sectorsRead);
    // The same, going on past unreadable sectors (disk::ReadSectorsPastErrors):
    // they come as zeros and badSectors receives their places in the
    // buffer, in order; every sector asked for (after the cut) counts as
    // read.
    Status ReadDeviceSectorsPastErrors(std::uint64_t first, std::uint32_t count,
                                       std::uint8_t* buffer, std::uint32_t& sectorsRead,
                                       std::vector<std::uint32_t>& badSectors);
    // Exactly count sectors from first into the look-ahead buffer; false when
    // they cannot all be read.
    bool ReadLookAhead(std::uint64_t first, std::uint32_t count);
    // The first 64 KiB of the file being examined (less where the device
    // ends), read into the walk buffer for header rules whose directory
    // outgrows the first sector; empty when nothing could be read.
    std::span<const std::uint8_t> ReadFileStart();

private:
    // The count cut at the end of the device; none when first lies past it
    // or there is no device.
    std::optional<std::uint32_t> AvailableSectors(std::uint64_t first, std::uint32_t count) const;
};

}  // namespace korvane::signatures
