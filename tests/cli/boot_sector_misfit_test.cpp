// korvane-cli on images whose boot sector describes a volume that cannot
// lie in them (cut images, impossible sizes, structures past the end): the
// quick scan says how the boot sector does not fit, and the deep scan
// sweeps every sector of the image instead of the free space of that
// geometry.
#include <gtest/gtest.h>

#include <filesystem>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>
#include <tuple>

#include "platform/little_endian.h"
#include "support/fixtures.h"
#include "support/program_runner.h"

namespace korvane::test {
namespace {

using Edit = std::function<void(std::vector<std::uint8_t>&)>;

// Truncates the image while its boot sector still describes the full volume. 4 << 20 is 4 MiB, or
// 8192 sectors of 512 bytes, which is the count the first case's message expects.
Edit CutTo(std::size_t bytes) {
    return [bytes](std::vector<std::uint8_t>& b) { b.resize(bytes); };
}
// Sets a single byte of the image, counted from its start. The offset must lie inside the image,
// because b[offset] is not checked.
Edit ByteAt(std::size_t offset, std::uint8_t value) {
    return [offset, value](std::vector<std::uint8_t>& b) { b[offset] = value; };
}

TEST(BootSectorMisfit, TheQuickScanSaysSoAndTheDeepScanSweepsTheWholeImage) {
    // quickExit is the exit status the quick scan must end with, and says is a fragment that the
    // error output of both scans must contain.
    const struct {
        const char* what;
        const char* fixture;
        Edit edit;
        int quickExit;
        const char* says;
    } cases[] = {
        {"a FAT16 image cut to a quarter", "fat16-deleted.img", CutTo(4 << 20), 0,
         "the boot sector describes 32768 sectors of 512 bytes, but the source holds 8192"},
        {"a FAT32 image cut to a fifth", "fat32-deleted.img", CutTo(8 << 20), 0,
         "the boot sector describes 81920 sectors of 512 bytes, but the source holds 16384"},
        {"FAT16 with 255 FATs", "fat16-deleted.img", ByteAt(16, 0xFF), 0, "declares 255 FATs"},
        {"FAT16 with 4,096 bytes per sector", "fat16-deleted.img",
         [](auto& b) { platform::StoreLe16(&b[11], 4096); }, 0,
         "describes 32768 sectors of 4096 bytes, but the source holds 4096"},
        {"FAT16 with 0 sectors per cluster", "fat16-deleted.img", ByteAt(13, 0), 3,
         "declares 0 sectors per cluster"},
        {"FAT16 with 3 sectors per cluster", "fat16-deleted.img", ByteAt(13, 3), 3,
         "declares 3 sectors per cluster"},
        {"FAT32 whose FATs pass the volume's end", "fat32-deleted.img",
         [](auto& b) { platform::StoreLe32(&b[36], 0x00FFFFFF); }, 3,
         "past the volume's 81920 sectors"},
        {"FAT32 whose root folder lies past its clusters", "fat32-deleted.img",
         [](auto& b) { platform::StoreLe32(&b[44], 0x0FFFFFF0); }, 3,
         "its root folder would begin at cluster 268435440"},
        {"an NTFS image cut", "ntfs-deleted.img", CutTo(2 << 20), 0,
         "describes 49151 sectors of 512 bytes, but the source holds 4096"},
        {"NTFS with 4,096 bytes per sector", "ntfs-deleted.img",
         [](auto& b) { platform::StoreLe16(&b[11], 4096); }, 3,
         "describes 49151 sectors of 4096 bytes, but the source holds 6144"},
        {"NTFS whose MFT lies past the end", "ntfs-deleted.img",
         [](auto& b) { platform::StoreLe64(&b[0x30], std::uint64_t{1} << 40); }, 3,
         "its MFT would begin at sector 8796093022208, past the source's 49152 sectors"},
        {"NTFS with 0 sectors per cluster", "ntfs-deleted.img", ByteAt(13, 0), 3,
         "declares 0 sectors per cluster"},
        {"NTFS with 3 sectors per cluster", "ntfs-deleted.img", ByteAt(13, 3), 3,
         "declares 3 sectors per cluster"},
    };
    // Each case copies and edits its own image, and each runs with its own data folder.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TemporaryFolder folder;
        TemporaryFolder dataHome;
        // A separate XDG_DATA_HOME per case means the sessions listing at the end sees only this
        // case's deep scan.
        const std::map<std::string, std::string> environment = {{"XDG_DATA_HOME", dataHome.Path()}};
        const std::string image = EditedFixture(folder, c.fixture, c.edit);

        const ProgramResult quick =
            RunProgram({CliPath(), "scan", image, "--quick", "--quiet"}, environment);
        EXPECT_EQ(quick.exitStatus, c.quickExit) << quick.standardError;
        EXPECT_NE(quick.standardError.find(c.says), std::string::npos) << quick.standardError;
        // The quick scan's message must also point the user to a deep scan.
        EXPECT_NE(quick.standardError.find("' --deep"), std::string::npos) << quick.standardError;

        const ProgramResult deep =
            RunProgram({CliPath(), "scan", image, "--deep", "--quiet", "--json"}, environment);
        EXPECT_EQ(deep.exitStatus, 0) << deep.standardError;
        EXPECT_NE(deep.standardError.find(c.says), std::string::npos) << deep.standardError;
        // The sweep meets the records and directory sectors the quick engine
        // read: a file they hold is still listed once.
        std::set<std::tuple<std::string, std::string, std::uint64_t>> listed;
        std::istringstream lines(deep.standardOutput);
        for (std::string line; std::getline(lines, line);) {
            const nlohmann::json item = nlohmann::json::parse(line);
            EXPECT_TRUE(listed.emplace(item["path"], item["name"], item["size"]).second)
                << "listed twice: " << line;
        }
        EXPECT_FALSE(listed.empty());
        const ProgramResult sessions = RunProgram({CliPath(), "sessions", "--json"}, environment);
        ASSERT_EQ(sessions.exitStatus, 0) << sessions.standardError;
        // The whole sessions output is parsed as one JSON value, which works because this data
        // folder holds only the single deep scan.
        const nlohmann::json session = nlohmann::json::parse(sessions.standardOutput);
        EXPECT_TRUE(session["finished"].get<bool>());
        // The expected count uses 512-byte sectors of the file, not the sector size the boot
        // sector claims. For example, the FAT16 image that claims 4,096-byte sectors is still 16
        // MiB, so 32768 sectors must be done, not 4096.
        EXPECT_EQ(session["sectorsDone"].get<std::uint64_t>(),
                  std::filesystem::file_size(image) / 512)
            << "every sector of the image, in the image's own sectors";
    }
}

}  // namespace
}  // namespace korvane::test
