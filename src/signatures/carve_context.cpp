/*
 * Reads sectors of the scanned device for the recognisers and length rules, each request first cut
 * at the device's end by AvailableSectors. ReadDeviceSectors and ReadDeviceSectorsPastErrors pass
 * the cut count to the disk layer. ReadLookAhead and ReadFileStart build on ReadDeviceSectors,
 * filling the look-ahead buffer and the walk buffer, so a recogniser running inside a walk never
 * overwrites the walk's chunk.
 */
#include "signatures/carve_context.h"

#include <algorithm>

#include "disk/read_past_errors.h"

namespace korvane::signatures {

std::optional<std::uint32_t> CarveContext::AvailableSectors(std::uint64_t first,
                                                            std::uint32_t count) const {
    if (device == nullptr || !device->IsOpen() || first >= device->sectorCount) {
        return std::nullopt;
    }
    // Example: on a 1000-sector device, first 998 with count 4 gives 2.
    return static_cast<std::uint32_t>(std::min<std::uint64_t>(count, device->sectorCount - first));
}

Status CarveContext::ReadDeviceSectors(std::uint64_t first, std::uint32_t count,
                                       std::uint8_t* buffer, std::uint32_t& sectorsRead) {
    sectorsRead = 0;
    const std::optional<std::uint32_t> available = AvailableSectors(first, count);
    if (!available) return platform::kErrorInvalidParameter;
    return disk::ReadSectors(*available, *device, buffer, first, SectorBytes(), sectorsRead);
}

Status CarveContext::ReadDeviceSectorsPastErrors(std::uint64_t first, std::uint32_t count,
                                                 std::uint8_t* buffer, std::uint32_t& sectorsRead,
                                                 std::vector<std::uint32_t>& badSectors) {
    sectorsRead = 0;
    badSectors.clear();
    const std::optional<std::uint32_t> available = AvailableSectors(first, count);
    if (!available) return platform::kErrorInvalidParameter;
    std::uint32_t unreadable = 0;
    const Status status = disk::ReadSectorsPastErrors(*available, *device, buffer, first,
                                                      SectorBytes(), unreadable, &badSectors);
    // Unreadable sectors come back as zeros, so on success the whole cut count counts as read.
    if (status == platform::kSuccess) sectorsRead = *available;
    return status;
}

bool CarveContext::ReadLookAhead(std::uint64_t first, std::uint32_t count) {
    lookAheadBuffer.resize(std::size_t{count} * SectorBytes());
    std::uint32_t sectorsRead = 0;
    // A read cut at the device end can succeed yet return fewer than count sectors, which also
    // gives false.
    return ReadDeviceSectors(first, count, lookAheadBuffer.data(), sectorsRead) ==
               platform::kSuccess &&
           sectorsRead == count;
}

std::span<const std::uint8_t> CarveContext::ReadFileStart() {
    std::uint8_t* const buffer = walkBuffer.get();
    std::uint32_t sectorsRead = 0;
    // The check on sectorSize guards the division; with 512-byte sectors this asks for 128
    // sectors.
    if (buffer == nullptr || sectorSize <= 0 ||
        ReadDeviceSectors(fileStartSector, engine::kWalkBufferBytes / SectorBytes(), buffer,
                          sectorsRead) != platform::kSuccess) {
        return {};
    }
    return {buffer, std::size_t{sectorsRead} * SectorBytes()};
}

}  // namespace korvane::signatures
