// Sectors from hostile media, examined by the carving engine over a
// buffer-backed device as the deep scan hands them over: the table lookup,
// the walks, the header rules and the item writing must answer for any
// bytes without reading past them, and the sweep must always move on.
#include <stdlib.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "carving/file_type_recovery.h"
#include "disk/sector_device.h"
#include "platform/block_reader.h"
#include "scratch_scan_log.h"
#include "signatures/sector_examination.h"

namespace {

korvane::carving::CFileTypeRecovery& Engine() {
    static korvane::carving::CFileTypeRecovery engine;
    return engine;
}

}  // namespace

// The engine's store lives in a scratch scan log, removed at exit.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
    const std::string folder = korvane::fuzz::UseScratchScanLog();
    const std::string image = folder + "/one-sector.img";
    std::ofstream(image, std::ios::binary) << std::string(512, '\0');
    Engine().SetScanFolder(korvane::fuzz::ScratchScanFolder());
    if (Engine().InitializeForDeepScan(512, image, "File_Type_fuzz", 1) != 0) std::abort();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace korvane;
    if (size < 1) return 0;
    // The first byte chooses the sector size.
    const std::uint32_t sectorSize = data[0] & 1 ? 4096 : 512;
    const std::vector<std::uint8_t> bytes(data + 1, data + size);
    disk::SectorDevice device;
    disk::OpenImageDevice(std::make_unique<platform::MemoryBlockReader>(bytes), device);

    const std::uint64_t sectors = bytes.size() / sectorSize;
    std::uint64_t filesFound = 0;
    for (std::uint64_t sector = 0; sector < sectors;) {
        // Exact-size copies, so that the sanitizer sees any read past them.
        const std::vector<std::uint8_t> one(bytes.begin() + sector * sectorSize,
                                            bytes.begin() + (sector + 1) * sectorSize);
        std::uint64_t skip = 1;
        const std::uint64_t before = filesFound;
        const platform::Status status =
            Engine().ExamineSector(static_cast<std::int32_t>(sectorSize), one.data(), sector,
                                   sector, sectors, 0, device, skip, filesFound);
        if ((status == 0) != (filesFound == before + 1) || skip == 0) __builtin_trap();
        sector += skip;
    }
    // The content check passes fewer bytes than a sector.
    const std::vector<std::uint8_t> prefix(
        bytes.begin(), bytes.begin() + std::min<std::size_t>(bytes.size(), 600));
    for (const std::string_view extension :
         {"jpg", "ts", "mid", "ico", "fla", "doc", "xlsx", "ttf", "exe", "txt"}) {
        signatures::MatchesExtension(prefix, extension, &device,
                                     static_cast<std::int32_t>(sectorSize), 0);
    }
    return 0;
}
