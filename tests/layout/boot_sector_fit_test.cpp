/*
 * Checks BootSectorMisfit, which compares the geometry a FAT or NTFS boot sector declares with the
 * size of the area that holds it and returns a message when the two disagree. Each case reads the
 * first kProbeBytes of a fixture image along with its file size, edits the boot sector in place
 * and passes a byte count. The unedited fixture images must yield no message. The expected text is
 * matched as a substring, so each case names only the part of the message that matters.
 */
#include "layout/boot_sector_fit.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include "layout/file_system_recognition.h"
#include "platform/little_endian.h"
#include "support/fixtures.h"

namespace korvane::layout {
namespace {

using platform::StoreLe16;
using platform::StoreLe32;
using platform::StoreLe64;

// A fixture's leading bytes and the size of its whole file. A file shorter than kProbeBytes leaves
// the rest of the probe zero, because the vector starts zeroed and read stops at the end of the
// file.
struct Fixture {
    std::vector<std::uint8_t> probe;
    std::uint64_t bytes = 0;
};

Fixture FixtureProbe(const std::string& name) {
    const std::string path = test::FixturePath(name);
    std::vector<std::uint8_t> probe(kProbeBytes);
    std::ifstream(path, std::ios::binary)
        .read(reinterpret_cast<char*>(probe.data()), static_cast<std::streamsize>(probe.size()));
    return {probe, std::filesystem::file_size(path)};
}

TEST(BootSectorMisfit, TheRealImagesFitTheirBytes) {
    for (const char* name : {"fat12.img", "fat16.img", "fat16-4k.img", "fat32.img", "ntfs.img",
                             "ntfs-4k.img", "ext4.img", "deep-disk.img"}) {
        const Fixture fixture = FixtureProbe(name);
        EXPECT_EQ(BootSectorMisfit(fixture.probe, fixture.bytes), std::nullopt) << name;
    }
}

TEST(BootSectorMisfit, SaysHowTheBootSectorDoesNotFit) {
    const struct {
        const char* what;
        const char* fixture;
        // Writes bad values into the probe's boot sector at its standard offsets: 11 is bytes per
        // sector, 13 sectors per cluster, 14 reserved sectors, 16 the FAT count, 32 the 32-bit
        // sector total, 36 the FAT32 FAT size and 44 the FAT32 root cluster. For NTFS, 0x28 is the
        // sector total and 0x30 the MFT cluster.
        std::function<void(std::vector<std::uint8_t>&)> edit;
        // Bytes of the area: fewer than the image's for a cut one; 0 for
        // the image's own.
        std::uint64_t areaBytes;
        const char* says;
    } cases[] = {
        {"a FAT16 image cut to a quarter", "fat16.img", [](auto&) {}, 4 << 20,
         "the boot sector describes 32768 sectors of 512 bytes, but the source holds 8192"},
        {"a FAT32 image one sector short", "fat32.img", [](auto&) {}, 69631 * 512,
         "describes 69632 sectors of 512 bytes, but the source holds 69631"},
        {"FAT16 with 4,096 bytes per sector on a 512-byte source", "fat16.img",
         [](auto& b) { StoreLe16(&b[11], 4096); }, 0,
         "describes 32768 sectors of 4096 bytes, but the source holds 4096"},
        {"FAT16 with 256 bytes per sector", "fat16.img", [](auto& b) { StoreLe16(&b[11], 256); }, 0,
         "declares 256 bytes per sector"},
        {"FAT16 with 255 FATs", "fat16.img", [](auto& b) { b[16] = 0xFF; }, 0, "declares 255 FATs"},
        {"FAT16 with no FAT", "fat16.img", [](auto& b) { b[16] = 0; }, 0, "declares 0 FATs"},
        {"FAT16 with 0 sectors per cluster", "fat16.img", [](auto& b) { b[13] = 0; }, 0,
         "declares 0 sectors per cluster"},
        {"FAT16 with 3 sectors per cluster", "fat16.img", [](auto& b) { b[13] = 3; }, 0,
         "declares 3 sectors per cluster"},
        {"FAT16 whose reserved sectors pass the volume's end", "fat16.img",
         [](auto& b) { StoreLe16(&b[14], 60000); }, 0,
         "its FATs and root folder end at sector 60096, past the volume's 32768 sectors"},
        {"FAT32 whose FATs pass the volume's end", "fat32.img",
         [](auto& b) { StoreLe32(&b[36], 0x00FFFFFF); }, 0, "past the volume's 69632 sectors"},
        {"FAT32 of 4,294,967,280 sectors", "fat32.img",
         [](auto& b) { StoreLe32(&b[32], 0xFFFFFFF0); }, 0,
         "describes 4294967280 sectors of 512 bytes, but the source holds 69632"},
        {"FAT32 whose root folder lies past its clusters", "fat32.img",
         [](auto& b) { StoreLe32(&b[44], 0x0FFFFFF0); }, 0,
         "its root folder would begin at cluster 268435440, outside the volume's clusters 2 to"},
        {"FAT32 whose root folder is cluster 0", "fat32.img", [](auto& b) { StoreLe32(&b[44], 0); },
         0, "its root folder would begin at cluster 0"},
        {"an NTFS image cut to a quarter", "ntfs.img", [](auto&) {}, 2 << 20,
         "describes 16383 sectors of 512 bytes, but the source holds 4096"},
        {"NTFS with 4,096 bytes per sector on a 512-byte source", "ntfs.img",
         [](auto& b) { StoreLe16(&b[11], 4096); }, 0,
         "describes 16383 sectors of 4096 bytes, but the source holds 2048"},
        {"NTFS of 2^40 sectors", "ntfs.img", [](auto& b) { StoreLe64(&b[0x28], 1ull << 40); }, 0,
         "describes 1099511627776 sectors"},
        {"NTFS whose MFT lies past the end", "ntfs.img",
         [](auto& b) { StoreLe64(&b[0x30], 1ull << 40); }, 0,
         "its MFT would begin at sector 8796093022208, past the source's 16384 sectors"},
        {"NTFS whose MFT cluster number overflows", "ntfs.img",
         [](auto& b) { StoreLe64(&b[0x30], ~0ull); }, 0,
         "its MFT would begin at sector 18446744073709551615"},
        {"NTFS with 0 sectors per cluster", "ntfs.img", [](auto& b) { b[13] = 0; }, 0,
         "declares 0 sectors per cluster"},
        {"NTFS with 3 sectors per cluster", "ntfs.img", [](auto& b) { b[13] = 3; }, 0,
         "declares 3 sectors per cluster"},
    };
    // In the MFT cases the expected sector is the cluster number times ntfs.img's 8 sectors per
    // cluster, so 2^40 gives 2^43 = 8796093022208. For a cluster of ~0 the expected number is the
    // largest 64-bit value rather than the wrapped product, so that product must not wrap.
    for (const auto& c : cases) {
        Fixture fixture = FixtureProbe(c.fixture);
        // 60000 reserved sectors plus the 96 sectors of FATs and root folder that fat16.img keeps
        // give the 60096 in that case's message.
        c.edit(fixture.probe);
        const std::optional<std::string> misfit =
            BootSectorMisfit(fixture.probe, c.areaBytes != 0 ? c.areaBytes : fixture.bytes);
        ASSERT_TRUE(misfit.has_value()) << c.what;
        EXPECT_NE(misfit->find(c.says), std::string::npos) << c.what << ": " << *misfit;
    }
}

}  // namespace
}  // namespace korvane::layout
