// The quick scan on FAT test images that nobody on this team made, against
// their authors' answer keys. Skipped where the images are not installed
// (KORVANE_TESTDATA, default shared/testdata beside the source tree).
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>

#include "fat/fast_fat_recovery.h"
#include "platform/split_text.h"
#include "support/engine_test_support.h"
#include "support/fixtures.h"
#include "support/program_runner.h"
#include "support/shown_names.h"

namespace korvane::fat {
namespace {

using korvane::test::Copy;

struct ScannedThirdParty {
    korvane::test::TemporaryFolder work;
    korvane::test::ScannedImage<CFastFatRecovery> scanned;
    // By "/"-separated path; deleted short names may share one ("!99" for
    // 199 and 299).
    std::multimap<std::string, ScanItem> files;
};

// Null when the image is not installed.
std::unique_ptr<ScannedThirdParty> ScanThirdParty(const std::string& name,
                                                  const std::string& image) {
    const std::string archive = korvane::test::TestDataFolder() + "/" + name + "/" + image + ".gz";
    if (!std::filesystem::exists(archive)) return nullptr;
    auto result = std::make_unique<ScannedThirdParty>();
    const std::string path = result->work.Join("image.dd");
    const korvane::test::ProgramResult unpacked =
        korvane::test::RunProgram({"/bin/sh", "-c", "gzip -dc \"$0\" > \"$1\"", archive, path});
    EXPECT_EQ(unpacked.exitStatus, 0);
    result->scanned = korvane::test::ScanImage<CFastFatRecovery>(path);
    EXPECT_EQ(result->scanned.status, 0);
    CFastFatRecovery& engine = *result->scanned.engine;
    for (const ScanItem& item : korvane::test::AllFiles(engine)) {
        const std::string itemPath =
            korvane::test::FolderPath(engine, item) + std::string(results::NameText(item.name));
        result->files.emplace(itemPath, item);
    }
    return result;
}

// The md5s a recovery may give for each deleted file of a key: the true
// one, and for a file in fragments the one of its clusters read in a row
// (the detail key's md5_if_read_contiguously), which is all a deleted
// file's entry still tells.
std::map<std::string, std::pair<std::uint64_t, std::set<std::string>>> DeletedFiles(
    const std::string& name) {
    std::map<std::string, std::pair<std::uint64_t, std::set<std::string>>> files;
    const std::string answers = korvane::test::TestDataFolder() + "/answers/" + name;
    std::ifstream key(answers + ".tsv");
    std::string line;
    std::getline(key, line);
    while (std::getline(key, line)) {
        const auto fields = platform::SplitText(line, '\t');
        if (fields.size() != 4 || fields[3] != "deleted") continue;
        files[std::string(fields[0])] = {std::stoull(std::string(fields[1])),
                                         {std::string(fields[2])}};
    }
    std::ifstream detail(answers + ".detail.tsv");
    std::getline(detail, line);
    while (std::getline(detail, line)) {
        const auto fields = platform::SplitText(line, '\t');
        const auto file = files.find(std::string(fields[0]));
        if (fields.size() > 4 && file != files.end()) file->second.second.emplace(fields[4]);
    }
    return files;
}

class FatAnswerKey : public ::testing::TestWithParam<std::pair<const char*, const char*>> {};

TEST_P(FatAnswerKey, DeletedFilesComeBackWithTheirFolders) {
    const auto [name, image] = GetParam();
    const auto scanned = ScanThirdParty(name, image);
    if (!scanned) GTEST_SKIP() << name << " is not installed";
    const auto deleted = DeletedFiles(name);
    ASSERT_FALSE(deleted.empty());
    EXPECT_EQ(scanned->files.size(), deleted.size());
    for (const auto& [path, expected] : deleted) {
        const auto file = std::find_if(
            scanned->files.begin(), scanned->files.end(),
            [&](const auto& found) { return korvane::test::SameShownPath(found.first, path); });
        ASSERT_NE(file, scanned->files.end()) << path;
        EXPECT_EQ(Copy(file->second.fileSize), expected.first) << path;
        // A recovery never writes over an existing file: each copy starts afresh.
        const std::string target = scanned->work.Join("recovered");
        std::filesystem::remove(target);
        ASSERT_EQ(scanned->scanned.engine->RecoverItem(&file->second, target, 0), 0) << path;
        EXPECT_TRUE(expected.second.contains(korvane::test::FileMd5(target))) << path;
    }
}

INSTANTIATE_TEST_SUITE_P(Images, FatAnswerKey,
                         ::testing::Values(std::pair{"dftt06-fat16-undel", "6-fat-undel.dd"},
                                           std::pair{"dftt02-fat16-kwsrch", "fat-img-kw.dd"}),
                         [](const auto& info) {
                             return std::string(info.param.first).substr(0, 6);
                         });

TEST(FatThirdPartyImages, ADeletedFolderOfManyClustersIsReadOnce) {
    const auto scanned = ScanThirdParty("dfirntfs-fat32-deleted-dir", "fat_deleted_dir.raw");
    if (!scanned) GTEST_SKIP() << "dfirntfs-fat32-deleted-dir is not installed";
    std::map<std::string, int> perFolder;
    for (const auto& [path, item] : scanned->files) {
        ++perFolder[path.substr(0, path.rfind('/') + 1)];
        EXPECT_EQ(Copy(item.fileSize), 0u);
    }
    ASSERT_EQ(perFolder.size(), 2u);
    const auto test = perFolder.begin();  // "!est/"
    const auto test2 = std::next(test);   // "!est_2/"
    EXPECT_EQ(test2->second, 2);
    // Every entry of the deleted folder's many clusters, each once.
    EXPECT_EQ(test->second, 500);
    EXPECT_EQ(scanned->scanned.engine->GetItemCount(), 504u);  // and the two folders
}

TEST(FatThirdPartyImages, ADeletedEntryOfAMovedFolderFindsNothing) {
    // test/1/11 was moved to test/2/11: the deleted entry left in test/1
    // names the live folder, whose live file is no deleted file.
    const auto scanned = ScanThirdParty("dfirntfs-fat16-realloc", "fat16_moved.raw");
    if (!scanned) GTEST_SKIP() << "dfirntfs-fat16-realloc is not installed";
    EXPECT_TRUE(scanned->files.empty());
    EXPECT_EQ(scanned->scanned.engine->GetItemCount(), 0u);
}

TEST(FatThirdPartyImages, LiveOnlyImagesAndLabelsWithClustersFindNothing) {
    for (const auto& [name, image] : {std::pair{"dfirntfs-fat32-dirwalk", "fat32_loop.raw"},
                                      std::pair{"dftt09-fat16-label", "9-fat-label.dd"},
                                      std::pair{"dftt05-fat12-daylight", "daylight.dd"}}) {
        const auto scanned = ScanThirdParty(name, image);
        if (!scanned) continue;
        EXPECT_TRUE(scanned->files.empty()) << name;
    }
}

}  // namespace
}  // namespace korvane::fat
