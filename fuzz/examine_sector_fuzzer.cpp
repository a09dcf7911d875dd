// Sectors from hostile media over a buffer-backed device: the table lookup,
// the walks and the header rules must answer for any bytes without reading
// past them, and a sweep must always move on.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "carving/carve_context.h"
#include "carving/sector_examination.h"
#include "disk/sector_device.h"
#include "platform/block_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace korvane;
    if (size < 1) return 0;
    // The first byte chooses the sector size and the stream flags the scan
    // would have carried over from an earlier file.
    const std::uint8_t settings = data[0];
    const std::uint32_t sectorSize = settings & 1 ? 4096 : 512;
    const std::vector<std::uint8_t> bytes(data + 1, data + size);

    disk::SectorDevice device;
    disk::OpenImageDevice(std::make_unique<platform::MemoryBlockReader>(bytes), device);
    carving::CarveContext context;
    context.device = &device;
    context.sectorSize = static_cast<std::int32_t>(sectorSize);
    context.tsWalkActive = (settings & 2) != 0;
    context.mtsWalkActive = (settings & 4) != 0;
    if (settings & 8) context.tsRanges.Append(0, 3);

    const std::uint64_t sectors = bytes.size() / sectorSize;
    for (std::uint64_t sector = 0; sector < sectors;) {
        // Exact-size copies, so that the sanitizer sees any read past them.
        const std::vector<std::uint8_t> one(bytes.begin() + sector * sectorSize,
                                            bytes.begin() + (sector + 1) * sectorSize);
        carving::CarvedFile found;
        std::uint64_t skip = 1;
        if (carving::CarveSector(context, one, sector, found) == 0) {
            if (found.skipSectors == 0 || found.row == nullptr) __builtin_trap();
            skip = found.skipSectors;
        }
        sector += skip;
    }
    // The content check passes fewer bytes than a sector.
    for (const std::string_view extension : {"jpg", "ts", "mid", "ico", "fla", "txt"}) {
        const std::vector<std::uint8_t> prefix(
            bytes.begin(), bytes.begin() + std::min<std::size_t>(bytes.size(), 600));
        carving::MatchesExtension(prefix, extension, &device, static_cast<std::int32_t>(sectorSize),
                                  0);
    }
    return 0;
}
