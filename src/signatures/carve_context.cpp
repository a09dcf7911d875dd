#include "signatures/carve_context.h"

#include <algorithm>

namespace korvane::signatures {

Status CarveContext::ReadDeviceSectors(std::uint64_t first, std::uint32_t count,
                                       std::uint8_t* buffer, std::uint32_t& sectorsRead) {
    sectorsRead = 0;
    if (device == nullptr || !device->IsOpen() || first >= device->sectorCount) {
        return platform::kErrorInvalidParameter;
    }
    const auto available =
        static_cast<std::uint32_t>(std::min<std::uint64_t>(count, device->sectorCount - first));
    return disk::ReadSectors(available, *device, buffer, first, SectorBytes(), sectorsRead);
}

bool CarveContext::ReadLookAhead(std::uint64_t first, std::uint32_t count) {
    lookAheadBuffer.resize(std::size_t{count} * SectorBytes());
    std::uint32_t sectorsRead = 0;
    return ReadDeviceSectors(first, count, lookAheadBuffer.data(), sectorsRead) ==
               platform::kSuccess &&
           sectorsRead == count;
}

std::span<const std::uint8_t> CarveContext::ReadFileStart() {
    std::uint8_t* const buffer = walkBuffer.get();
    std::uint32_t sectorsRead = 0;
    if (buffer == nullptr || sectorSize <= 0 ||
        ReadDeviceSectors(fileStartSector, engine::kWalkBufferBytes / SectorBytes(), buffer,
                          sectorsRead) != platform::kSuccess) {
        return {};
    }
    return {buffer, std::size_t{sectorsRead} * SectorBytes()};
}

}  // namespace korvane::signatures
