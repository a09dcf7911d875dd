/*
 * Checks the fixed-size binary record of one scan and the catalogue built from such records.
 * Integers are stored little-endian at fixed offsets. The two paths are stored as NUL-terminated
 * UTF-16, converted from and back to UTF-8. A catalogue is an 8-byte last scan number followed by
 * whole entries, and decoding a short buffer keeps only what is complete.
 */
#include "results/scan_log_entry.h"

#include <gtest/gtest.h>

#include <array>

#include "platform/little_endian.h"

namespace korvane::results {
namespace {

using platform::LoadLe16;
using platform::LoadLe32;
using platform::LoadLe64;

ScanLogEntry SampleEntry() {
    // Each 64-bit field repeats its own digit, so a field read at a neighbour's offset shows up.
    // The é checks the UTF-8 to UTF-16 conversion.
    return {.diskNumber = 0x01020304,
            .reserved = 0,
            .firstSector = 0x1111111111111111,
            .sectorCount = 0x2222222222222222,
            .extentStart = 0x3333333333333333,
            .extentLength = 0x4444444444444444,
            .extentDone = 0x5555555555555555,
            .sectorsDone = 0x6666666666666666,
            .filesFound = 0x7777777777777777,
            .volumeStamp = 0x8888888888888888,
            .imageTime = 0x9999999999999999,
            .imagePath = "/m/\xC3\xA9.img",
            .scanFolder = "/s/3/"};
}

TEST(ScanLogEntry, FieldsLieAtTheirOffsets) {
    std::array<std::uint8_t, kScanLogEntryBytes> bytes{};
    EncodeScanLogEntry(SampleEntry(), bytes);
    const std::uint8_t* b = bytes.data();
    EXPECT_EQ(LoadLe32(b + 0), 0x01020304u);
    EXPECT_EQ(LoadLe32(b + 4), 0u);
    // The nine 64-bit fields follow the two 32-bit ones, running from offset 8 up to 80, where the
    // image path begins.
    const std::uint64_t expected[] = {0x1111111111111111, 0x2222222222222222, 0x3333333333333333,
                                      0x4444444444444444, 0x5555555555555555, 0x6666666666666666,
                                      0x7777777777777777, 0x8888888888888888, 0x9999999999999999};
    for (std::size_t i = 0; i < std::size(expected); ++i) {
        EXPECT_EQ(LoadLe64(b + 8 + 8 * i), expected[i]) << "field at " << 8 + 8 * i;
    }
    const char16_t image[] = u"/m/\u00e9.img";
    // std::size counts the array's NUL, so the NUL after the path is checked as well.
    for (std::size_t i = 0; i < std::size(image); ++i)
        EXPECT_EQ(LoadLe16(b + 80 + 2 * i), image[i]);
    const char16_t folder[] = u"/s/3/";
    // The image path field runs from 80 to 600: 520 bytes, or 260 units.
    for (std::size_t i = 0; i < std::size(folder); ++i)
        EXPECT_EQ(LoadLe16(b + 600 + 2 * i), folder[i]);
    EXPECT_EQ(DecodeScanLogEntry(bytes), SampleEntry());
}

TEST(ScanLogEntry, PathsWithoutTheirNulOrWithBrokenSurrogatesDecode) {
    std::array<std::uint8_t, kScanLogEntryBytes> bytes{};
    // No unit of the image path is NUL, so decoding stops at the field's end and keeps every 'a'.
    for (std::size_t i = 0; i < kScanLogPathUnits; ++i)
        platform::StoreLe16(&bytes[80 + 2 * i], 'a');
    platform::StoreLe16(&bytes[600], 0xD800);  // a high surrogate with no low one
    platform::StoreLe16(&bytes[602], 'x');
    const ScanLogEntry entry = DecodeScanLogEntry(bytes);
    EXPECT_EQ(entry.imagePath, std::string(kScanLogPathUnits, 'a'));
    // The lone surrogate decodes to U+FFFD, which is EF BF BD in UTF-8, and the 'x' after it is
    // kept.
    EXPECT_EQ(entry.scanFolder, "\xEF\xBF\xBDx");
}

TEST(ScanLogEntry, OverlongPathsAreCutInsideTheirField) {
    ScanLogEntry entry;
    // 258 units, then a surrogate pair that would straddle the NUL's place.
    entry.scanFolder = std::string(258, 'f') + "\xF0\x9F\x98\x80";
    // The pair takes two units, and 258 + 2 leaves no unit for the NUL. 259 single units plus the
    // NUL fit.
    EXPECT_FALSE(FitsScanLogPath(entry.scanFolder));
    EXPECT_TRUE(FitsScanLogPath(std::string(259, 'f')));
    std::array<std::uint8_t, kScanLogEntryBytes> bytes{};
    // Filling with 0xAB shows that the final NUL is actually written, rather than left over from a
    // zeroed buffer.
    bytes.fill(0xAB);
    EncodeScanLogEntry(entry, bytes);
    // The pair is dropped whole rather than split, and the scan folder's last unit occupies the
    // entry's last two bytes.
    EXPECT_EQ(DecodeScanLogEntry(bytes).scanFolder, std::string(258, 'f'));
    EXPECT_EQ(LoadLe16(&bytes[kScanLogEntryBytes - 2]), 0u);
}

TEST(ScanLogEntry, CataloguesOfAnyLengthDecode) {
    ScanCatalogue catalogue{.lastScanNumber = 42, .entries = {SampleEntry(), SampleEntry()}};
    catalogue.entries[1].filesFound = 9;
    const std::vector<std::uint8_t> bytes = EncodeScanCatalogue(catalogue);
    ASSERT_EQ(bytes.size(), 8 + 2 * kScanLogEntryBytes);

    // Fewer than 8 bytes give no last scan number, and a partial entry is dropped whole.
    const struct {
        std::size_t length;
        std::uint64_t lastScanNumber;
        std::size_t entries;
    } cases[] = {
        {0, 0, 0},
        {5, 0, 0},
        {8, 42, 0},
        {8 + kScanLogEntryBytes - 1, 42, 0},
        {8 + kScanLogEntryBytes, 42, 1},
        {bytes.size() - 1, 42, 1},
        {bytes.size(), 42, 2},
    };
    for (const auto& c : cases) {
        const ScanCatalogue decoded =
            DecodeScanCatalogue(std::span<const std::uint8_t>(bytes.data(), c.length));
        EXPECT_EQ(decoded.lastScanNumber, c.lastScanNumber) << c.length;
        ASSERT_EQ(decoded.entries.size(), c.entries) << c.length;
        for (std::size_t i = 0; i < c.entries; ++i)
            EXPECT_EQ(decoded.entries[i], catalogue.entries[i]);
    }
}

}  // namespace
}  // namespace korvane::results
