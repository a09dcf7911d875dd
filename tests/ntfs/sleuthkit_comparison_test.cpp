// The same images through The Sleuth Kit: the deleted files `fls -r -d`
// lists are the files the quick scan lists, and `icat` gives the bytes the
// scan recovers. Skipped where The Sleuth Kit is not installed.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <set>

#include "ntfs/ntfs_test_support.h"
#include "support/fixtures.h"
#include "support/program_runner.h"

namespace korvane::ntfs {
namespace {

constexpr const char* kFls = "/usr/bin/fls";
constexpr const char* kIcat = "/usr/bin/icat";

class SleuthKitComparison : public ::testing::TestWithParam<const char*> {};

TEST_P(SleuthKitComparison, SameDeletedFilesAndSameBytes) {
    if (!std::filesystem::exists(kFls) || !std::filesystem::exists(kIcat)) {
        GTEST_SKIP() << "The Sleuth Kit is not installed";
    }
    const std::string image = korvane::test::FixturePath(std::string(GetParam()) + ".img");
    const std::map<std::string, std::string> theirs = korvane::test::DeletedFilesByFls(image);
    test::ScannedImage scanned = test::ScanImage(image);
    CFastNtfsRecovery& engine = *scanned.engine;
    std::map<std::string, ScanItem> ours;
    for (const ScanItem& item : test::AllFiles(engine)) {
        ours[test::FolderPath(engine, item) + std::string(results::NameText(item.name))] = item;
    }
    std::set<std::string> theirPaths, ourPaths;
    for (const auto& entry : theirs) theirPaths.insert(entry.first);
    for (const auto& entry : ours) ourPaths.insert(entry.first);
    EXPECT_EQ(ourPaths, theirPaths);

    korvane::test::TemporaryFolder output;
    for (const auto& [path, record] : theirs) {
        const auto item = ours.find(path);
        if (item == ours.end()) continue;
        const korvane::test::ProgramResult icat = korvane::test::RunProgram({kIcat, image, record});
        const std::string target = output.Join(record);
        ASSERT_EQ(engine.RecoverItem(&item->second, target, 0), 0) << path;
        const std::vector<std::uint8_t> recovered = korvane::test::ReadWholeFile(target);
        EXPECT_EQ(std::string(recovered.begin(), recovered.end()), icat.standardOutput) << path;
    }
}

INSTANTIATE_TEST_SUITE_P(Fixtures, SleuthKitComparison,
                         ::testing::Values("ntfs-deleted", "ntfs-deleted-4k"));

// On an MFT of tens of thousands of records every deleted file `fls`
// lists is listed too (here `fls` lists about a hundred fewer than the
// scan). The nameless records it shows as orphans are the never-used
// records 16 to 23 that formatting reserves: no file was deleted there.
TEST(SleuthKitComparisonOfALargeMft, EveryDeletedFileFlsListsIsListed) {
    if (!std::filesystem::exists(kFls)) GTEST_SKIP() << "The Sleuth Kit is not installed";
    const std::string image = korvane::test::FixturePath("ntfs-large-mft.img");
    const std::map<std::string, std::string> theirs = korvane::test::DeletedFilesByFls(image);
    test::ScannedImage scanned = test::ScanImage(image);
    std::set<std::string> ours;
    for (const ScanItem& item : test::AllFiles(*scanned.engine)) {
        ours.insert(test::FolderPath(*scanned.engine, item) +
                    std::string(results::NameText(item.name)));
    }
    ASSERT_FALSE(theirs.empty());
    for (const auto& entry : theirs) EXPECT_TRUE(ours.contains(entry.first)) << entry.first;
}

}  // namespace
}  // namespace korvane::ntfs
