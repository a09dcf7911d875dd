/*
 * Checks how an item's contents are taken out for preview. PreviewFileName picks a temporary name
 * from the item's extension. ExtractPreviewContents reads the item through a ContentReader into
 * that file in the given folder, reporting progress to a callback that may cancel. An item with no
 * preview name goes instead into caller memory, bounded by the count passed in. PatternReader
 * supplies predictable bytes and Progress records each report, so the tests can check chunking,
 * cancellation and what is left behind.
 */
#include "engine/preview_extraction.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstring>
#include <filesystem>

#include "support/fixtures.h"

namespace korvane::engine {
namespace {

TEST(PreviewFileName, FollowsTheItemsExtension) {
    const std::string folder = "/data/Korvane/ScanLog/";
    // Pictures share "tmp.jpg" and sound or video shares "tmp.avi". The listed document kinds keep
    // their own name, with slashes turned to underscores. Anything else gets none, including an
    // extension that only begins like a known one.
    const std::pair<const char*, std::optional<std::string>> cases[] = {
        {"2048.jpg", "tmp.jpg"},      {"IMG_1.JPG", "tmp.jpg"},     {"scan.tif", "tmp.jpg"},
        {"a.jp", std::nullopt},       {"song.mp3", "tmp.avi"},      {"clip.avi", "tmp.avi"},
        {"real.rm", "tmp.avi"},       {"movie.mkv", "tmp.avi"},     {"report.pdf", "report.pdf"},
        {"Sheet.XLSX", "Sheet.XLSX"}, {"backup.zip", "backup.zip"}, {"notes.txt", std::nullopt},
        {"Makefile", std::nullopt},   {"data.bin", std::nullopt},   {"../../x.pdf", ".._.._x.pdf"},
        {"main.c", std::nullopt},     {"x.j", std::nullopt},        {"x.ra", "tmp.avi"},
    };
    for (const auto& [name, expected] : cases)
        EXPECT_EQ(PreviewFileName(name, folder), expected) << name;
    // The folder is 22 characters and the name 282, so the path of 304 passes the 260 limit and
    // yields no name. A 254-character picture name still works because "tmp.jpg" replaces it.
    const std::string longName = std::string(300 - folder.size(), 'd') + ".pdf";
    EXPECT_EQ(PreviewFileName(longName, folder), std::nullopt) << "a path of 260 or more";
    EXPECT_EQ(PreviewFileName(std::string(250, 'p') + ".jpg", folder), "tmp.jpg");
}

results::ScanItem ItemNamed(const char* name, std::uint64_t size) {
    results::ScanItem item{};
    // The item is zeroed and strncpy copies one byte less than the field, so the name always ends
    // in a zero and is cut short if too long.
    std::strncpy(item.name, name, sizeof item.name - 1);
    item.fileSize = size;
    return item;
}

// Contents of value (offset % 251), delivered at most 1,000 bytes at a time,
// failing from a given offset on.
ContentReader PatternReader(std::uint64_t failFrom = UINT64_MAX) {
    return
        [failFrom](std::uint64_t offset, std::span<std::uint8_t> buffer, std::size_t& delivered) {
            // delivered is cleared before the fail check, so a failing read reports no bytes.
            delivered = 0;
            if (offset >= failFrom) return platform::kErrorReadFault;
            // At most 1000 bytes per call forces the caller to loop: a 2500-byte item takes three
            // reads.
            delivered = std::min<std::size_t>(buffer.size(), 1000);
            for (std::size_t i = 0; i < delivered; ++i)
                buffer[i] = static_cast<std::uint8_t>((offset + i) % 251);
            return platform::kSuccess;
        };
}

struct Progress {
    std::vector<std::pair<int, int>> calls;
    // A call count starts at 1 and never equals -1, so by default nothing is cancelled.
    int stopAt = -1;
    static int Record(void* context, int percent, int error) {
        auto* self = static_cast<Progress*>(context);
        self->calls.push_back({percent, error});
        // Returning RECOVERY_CANCELLED on the stopAt-th report lets a test cancel at a chosen
        // point.
        return static_cast<int>(self->calls.size()) == self->stopAt ? results::RECOVERY_CANCELLED
                                                                    : 0;
    }
};

TEST(ExtractPreviewContents, WritesPicturesToAPrivateFileInTheFolder) {
    test::TemporaryFolder folder;
    const std::string scanLog = folder.Join("Korvane/ScanLog");
    std::string path = "stale";
    std::uint32_t count = 0;
    Progress progress;
    ASSERT_EQ(ExtractPreviewContents(ItemNamed("7.png", 2500), scanLog, path, nullptr, count,
                                     &Progress::Record, &progress, PatternReader()),
              0);
    // The stale path is replaced by the preview file's full path.
    EXPECT_EQ(path, scanLog + "/tmp.jpg");
    const std::vector<std::uint8_t> written = test::ReadWholeFile(path);
    ASSERT_EQ(written.size(), 2500u);
    // The last byte holding 2499 % 251 shows the final chunk was read and written at its own
    // offset.
    EXPECT_EQ(written[2499], 2499 % 251);
    // Each 1000-byte read gives one report: 1000, 2000 and 2500 of 2500 bytes are 40, 80 and 100
    // percent.
    EXPECT_EQ(progress.calls, (std::vector<std::pair<int, int>>{{40, 0}, {80, 0}, {100, 0}}));
    struct stat status {};
    ASSERT_EQ(::stat(path.c_str(), &status), 0);
    // Only the owner may read or write the preview file.
    EXPECT_EQ(status.st_mode & 0777, 0600u);
}

TEST(ExtractPreviewContents, AStoppedOrFailedCopyLeavesNoFile) {
    test::TemporaryFolder folder;
    std::string path;
    std::uint32_t count = 0;
    // Cancelling at the second report stops after 2000 of the 5000 bytes.
    Progress stopped{.stopAt = 2};
    EXPECT_EQ(ExtractPreviewContents(ItemNamed("7.jpg", 5000), folder.Path(), path, nullptr, count,
                                     &Progress::Record, &stopped, PatternReader()),
              results::RECOVERY_CANCELLED);
    EXPECT_TRUE(path.empty());
    EXPECT_FALSE(std::filesystem::exists(folder.Join("tmp.jpg")));

    Progress failed;
    EXPECT_EQ(ExtractPreviewContents(ItemNamed("7.jpg", 5000), folder.Path(), path, nullptr, count,
                                     &Progress::Record, &failed, PatternReader(3000)),
              platform::kErrorReadFault);
    EXPECT_FALSE(std::filesystem::exists(folder.Join("tmp.jpg")));
    // Reads at 0, 1000 and 2000 succeed and the read at 3000 fails; the last report pairs 100
    // percent with the read error.
    EXPECT_EQ(failed.calls.back(), (std::pair<int, int>{100, platform::kErrorReadFault}));
}

TEST(ExtractPreviewContents, OtherFilesGoToMemoryUpToItsCapacity) {
    test::TemporaryFolder folder;
    std::vector<std::uint8_t> memory(3000, 0xEE);
    std::string path = "stale";
    // count goes in as the capacity, 2048 of the 3000 bytes, and comes back as the number of bytes
    // copied.
    std::uint32_t count = 2048;
    ASSERT_EQ(ExtractPreviewContents(ItemNamed("notes.txt", 5000), folder.Path(), path,
                                     memory.data(), count, nullptr, nullptr, PatternReader()),
              0);
    // A text file has no preview name, so its contents go to memory and the path is cleared.
    EXPECT_TRUE(path.empty());
    EXPECT_EQ(count, 2048u);
    EXPECT_EQ(memory[2047], 2047 % 251);
    // Copying stops at the capacity: byte 2048 keeps its fill value although the item holds 5000
    // bytes.
    EXPECT_EQ(memory[2048], 0xEE);

    count = 100;
    Progress progress;
    ASSERT_EQ(ExtractPreviewContents(ItemNamed("empty.dat", 0), folder.Path(), path, memory.data(),
                                     count, &Progress::Record, &progress, PatternReader()),
              0);
    // An empty item copies nothing, sets count to zero and still succeeds.
    EXPECT_EQ(count, 0u);
}

}  // namespace
}  // namespace korvane::engine
