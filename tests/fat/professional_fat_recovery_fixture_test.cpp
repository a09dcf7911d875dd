// The formatted-volume engine on FAT images that mkfs.fat formatted again
// (or whose boot sector was wiped) after mtools filled them: every file of
// the answer key is found at its path, with its size, and comes back byte
// for byte; folders whose entries the new format wiped are lost folders
// named after their clusters.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>

#include "fat/formatted_sweep.h"
#include "fat/professional_fat_recovery.h"
#include "support/engine_test_support.h"
#include "support/fixtures.h"
#include "support/shown_names.h"

namespace korvane::fat {
namespace {

using korvane::test::Copy;

struct Swept {
    std::unique_ptr<CProfessionalFatRecovery> engine;
    platform::Status status = -1;
};

Swept SweepImage(const std::string& name) {
    const std::string path = korvane::test::FixturePath(name + ".img");
    Swept swept;
    swept.engine = std::make_unique<CProfessionalFatRecovery>();
    swept.engine->SetScanFolder(korvane::test::FreshScanFolder());
    EXPECT_EQ(swept.engine->OpenImage(path, 1), 0) << path;
    swept.status = test::Sweep(*swept.engine, korvane::test::ReadWholeFile(path));
    return swept;
}

std::map<std::string, ScanItem> FilesByPath(CProfessionalFatRecovery& engine) {
    std::map<std::string, ScanItem> files;
    for (const ScanItem& item : korvane::test::AllFiles(engine)) {
        files[korvane::test::FolderPath(engine, item) + std::string(results::NameText(item.name))] =
            item;
    }
    return files;
}

std::vector<std::string> RootNames(CProfessionalFatRecovery& engine) {
    std::vector<ScanItem> children;
    EXPECT_EQ(engine.ListChildren(nullptr, 0, children), 0);
    std::vector<std::string> names;
    for (const ScanItem& child : children) names.emplace_back(results::NameText(child.name));
    std::sort(names.begin(), names.end());
    return names;
}

// Every file of the image's key is found at its path with its size, and
// comes back byte for byte.
void ExpectEveryKeyFileRecovered(const std::string& image) {
    Swept swept = SweepImage(image);
    ASSERT_EQ(swept.status, 0);
    CProfessionalFatRecovery& engine = *swept.engine;
    const std::map<std::string, ScanItem> found = FilesByPath(engine);
    const std::vector<korvane::test::KeyEntry> key = korvane::test::ReadKey(image);
    EXPECT_EQ(found.size(), key.size());
    korvane::test::TemporaryFolder output;
    for (const korvane::test::KeyEntry& entry : key) {
        const auto item = std::find_if(found.begin(), found.end(), [&](const auto& file) {
            return korvane::test::SameShownPath(file.first, entry.path);
        });
        ASSERT_NE(item, found.end()) << entry.path;
        EXPECT_EQ(Copy(item->second.fileSize), entry.size) << entry.path;
        EXPECT_EQ(Copy(item->second.sourceKind), 3u);
        EXPECT_EQ(Copy(item->second.state), 1u) << entry.path;
        const std::string target = output.Join(std::to_string(item->second.itemIndex));
        ASSERT_EQ(engine.RecoverItem(&item->second, target, 0), 0) << entry.path;
        EXPECT_EQ(korvane::test::FileMd5(target), entry.md5) << entry.path;
    }
}

class ReformattedFat : public ::testing::TestWithParam<const char*> {};

TEST_P(ReformattedFat, EveryFileOfTheKeyIsFoundInItsFolderAndComesBackExactly) {
    ExpectEveryKeyFileRecovered(GetParam());
}

INSTANTIATE_TEST_SUITE_P(Images, ReformattedFat,
                         ::testing::Values("fat16-reformatted", "fat32-reformatted",
                                           "fat16-wiped-boot", "fat32-one-old-folder"),
                         [](const auto& info) {
                             std::string name = info.param;
                             std::replace(name.begin(), name.end(), '-', '_');
                             return name;
                         });

TEST(ReformattedFat, FoldersWhoseEntriesTheNewRootWipedAreLostFoldersUnderTheRoot) {
    Swept swept = SweepImage("fat16-reformatted");
    CProfessionalFatRecovery& engine = *swept.engine;
    // The new format kept the layout: the boot sector's is the only one,
    // and its root is the FAT16 root.
    ASSERT_EQ(engine.Candidates().size(), 1u);
    EXPECT_EQ(engine.RootCluster(), 0u);
    std::vector<std::string> expected;
    for (const korvane::test::KeyEntry& entry : korvane::test::ReadKey("fat16-reformatted")) {
        const std::string top = entry.path.substr(0, entry.path.find('/'));
        if (std::find(expected.begin(), expected.end(), top) == expected.end()) {
            expected.push_back(top);
        }
    }
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(RootNames(engine), expected);
    EXPECT_TRUE(expected.front().starts_with("LostFolder"));
}

TEST(ReformattedFat, TheOldClusterSizeIsLearntFromTheDirectories) {
    Swept swept = SweepImage("fat32-reformatted");
    CProfessionalFatRecovery& engine = *swept.engine;
    // The new boot sector declares 4 KiB clusters; the old directories
    // give 512-byte ones.
    ASSERT_GE(engine.Candidates().size(), 2u);
    EXPECT_EQ(engine.Candidates()[0].sectorsPerCluster, 8u);
    EXPECT_EQ(engine.Candidates()[1].sectorsPerCluster, 1u);
    EXPECT_EQ(RootNames(engine),
              (std::vector<std::string>{"Documents", "Music", "Photos", "readme.txt"}));
}

// The directory sectors of a live volume whose folder holds a deleted name
// of 20 long-name parts and three deleted files after it.
TEST(ReformattedFat, ADeletedNameOfTwentyPartsHidesNoFileOfItsFolder) {
    ExpectEveryKeyFileRecovered("fat16-longest-name");
}

TEST(ReformattedFat, WithoutABootSectorTheLayoutComesFromTheDirectories) {
    Swept swept = SweepImage("fat16-wiped-boot");
    CProfessionalFatRecovery& engine = *swept.engine;
    ASSERT_FALSE(engine.Candidates().empty());
    EXPECT_EQ(engine.Candidates()[0].sectorsPerCluster, 2u);
    EXPECT_EQ(engine.RootCluster(), 2u);
}

TEST(ReformattedFat, OneDirectoryStartAndTheRootListingItGiveTheOldLayout) {
    Swept swept = SweepImage("fat32-one-old-folder");
    CProfessionalFatRecovery& engine = *swept.engine;
    ASSERT_EQ(engine.Candidates().size(), 2u);
    EXPECT_EQ(engine.Candidates()[0].sectorsPerCluster, 8u);
    EXPECT_EQ(engine.Candidates()[1].sectorsPerCluster, 1u);
    EXPECT_EQ(RootNames(engine), (std::vector<std::string>{"Sounds", "root.txt"}));
}

// The lone folder start and nothing around it: the files are still listed,
// but under the new boot sector's layout their clusters hold other data,
// and no file whose data differs may be called good.
TEST(ReformattedFat, FilesUnderALayoutNothingBacksAreNotCalledGood) {
    const std::string image = "fat32-one-old-folder-unknown-layout";
    Swept swept = SweepImage(image);
    ASSERT_EQ(swept.status, 0);
    CProfessionalFatRecovery& engine = *swept.engine;
    const std::vector<ScanItem> files = korvane::test::AllFiles(engine);
    std::map<std::string, korvane::test::KeyEntry> key;
    for (const korvane::test::KeyEntry& entry : korvane::test::ReadKey(image)) {
        key[entry.path.substr(entry.path.rfind('/') + 1)] = entry;
    }
    korvane::test::TemporaryFolder output;
    std::size_t found = 0;
    for (const ScanItem& file : files) {
        const std::string name(results::NameText(file.name));
        const auto entry = key.find(name);
        if (entry == key.end()) continue;
        ++found;
        const std::string target = output.Join(std::to_string(file.itemIndex));
        ASSERT_EQ(engine.RecoverItem(&file, target, 0), 0) << name;
        if (korvane::test::FileMd5(target) != entry->second.md5) {
            EXPECT_EQ(Copy(file.state), 0u) << name;
        }
    }
    // The folder's three files; the root that listed root.txt is gone.
    EXPECT_EQ(found, 3u);
}

}  // namespace
}  // namespace korvane::fat
