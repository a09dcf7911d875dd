/*
 * Reads the whole image into memory, checks each whole sector for a "FILE" signature and hands
 * matches to the engine before the folder pass. The sector size comes from the engine's opened
 * volume, so OpenImage must come before the sweep.
 */
#include "ntfs/record_sweep.h"

#include <gtest/gtest.h>

#include <cstring>
#include <span>
#include <vector>

#include "support/engine_test_support.h"
#include "support/fixtures.h"

namespace korvane::ntfs::test {

platform::Status SweepFileRecords(CProfessionalNtfsRecovery& engine, const std::string& imagePath) {
    const std::vector<std::uint8_t> image = korvane::test::ReadWholeFile(imagePath);
    const std::uint32_t sectorSize = engine.Volume().Parameters().bytesPerSector;
    const std::span<const std::uint8_t> bytes(image);
    // Only whole sectors are tested. With 512-byte sectors, a 1600-byte image gives sectors 0 to
    // 2, and its last 64 bytes are never looked at.
    for (std::uint64_t sector = 0; (sector + 1) * sectorSize <= image.size(); ++sector) {
        // The span runs to the end of the image, not the end of the sector, so a 1024-byte record
        // on 512-byte sectors reaches the engine whole.
        const std::span<const std::uint8_t> rest = bytes.subspan(sector * sectorSize);
        if (std::memcmp(rest.data(), "FILE", 4) == 0) {
            engine.ProcessFoundRecord(rest, sector, CProfessionalNtfsRecovery::kFoundRecords, 0);
        }
    }
    return engine.ResolveFolders();
}

SweptImage SweepImage(const std::string& imagePath) {
    SweptImage swept;
    swept.engine = std::make_unique<CProfessionalNtfsRecovery>();
    swept.engine->SetScanFolder(korvane::test::FreshScanFolder());
    EXPECT_EQ(swept.engine->OpenImage(imagePath, 1), 0) << imagePath;
    EXPECT_EQ(swept.engine->OpenFormattedStore(""), 0);
    swept.status = SweepFileRecords(*swept.engine, imagePath);
    return swept;
}

}  // namespace korvane::ntfs::test
