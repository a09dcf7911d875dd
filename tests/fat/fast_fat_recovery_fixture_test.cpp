// The quick FAT scan on images made by mkfs.fat and mtools: every deleted
// file of the answer key is found in its folder with its size and state,
// and comes back byte for byte where its clusters are intact.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>

#include "fat/fast_fat_recovery.h"
#include "support/engine_test_support.h"
#include "support/fixtures.h"
#include "support/shown_names.h"

namespace korvane::fat {
namespace {

using korvane::test::Children;
using korvane::test::Copy;
using korvane::test::Named;
using Scanned = korvane::test::ScannedImage<CFastFatRecovery>;

Scanned Scan(const std::string& image) {
    return korvane::test::ScanImage<CFastFatRecovery>(korvane::test::FixturePath(image + ".img"));
}

// Found files by "/"-separated path.
std::map<std::string, ScanItem> FilesByPath(CFastFatRecovery& engine) {
    std::map<std::string, ScanItem> files;
    for (const ScanItem& item : korvane::test::AllFiles(engine)) {
        files[korvane::test::FolderPath(engine, item) + std::string(results::NameText(item.name))] =
            item;
    }
    return files;
}

std::map<std::string, ScanItem>::const_iterator FindKeyPath(
    const std::map<std::string, ScanItem>& files, std::string_view keyPath) {
    return std::find_if(files.begin(), files.end(), [&](const auto& file) {
        return korvane::test::SameShownPath(file.first, keyPath);
    });
}

// Every deleted file of the image's key is found in its folder with its
// size and state, and comes back byte for byte where it is intact.
void ExpectEveryKeyFileRecovered(const std::string& image) {
    Scanned scanned = Scan(image);
    ASSERT_EQ(scanned.status, 0);
    CFastFatRecovery& engine = *scanned.engine;
    const std::map<std::string, ScanItem> found = FilesByPath(engine);
    const std::vector<korvane::test::KeyEntry> key = korvane::test::ReadKey(image);
    EXPECT_EQ(found.size(), key.size());
    korvane::test::TemporaryFolder output;
    for (const korvane::test::KeyEntry& entry : key) {
        const auto item = FindKeyPath(found, entry.path);
        ASSERT_NE(item, found.end()) << entry.path;
        EXPECT_EQ(Copy(item->second.fileSize), entry.size) << entry.path;
        EXPECT_EQ(Copy(item->second.sourceKind), 1u);
        EXPECT_EQ(Copy(item->second.state), entry.intact ? 1u : 0u) << entry.path;
        const std::string target = output.Join(std::to_string(item->second.itemIndex));
        ASSERT_EQ(engine.RecoverItem(&item->second, target, 0), 0) << entry.path;
        EXPECT_EQ(std::filesystem::file_size(target), entry.size) << entry.path;
        if (entry.intact) {
            EXPECT_EQ(korvane::test::FileMd5(target), entry.md5) << entry.path;
        }
    }
}

class FatFixture : public ::testing::TestWithParam<const char*> {};

TEST_P(FatFixture, EveryDeletedFileOfTheKeyIsFoundAndComesBackExactly) {
    ExpectEveryKeyFileRecovered(GetParam());
}

TEST_P(FatFixture, FoldersLeadingToDeletedFilesFormTheTree) {
    Scanned scanned = Scan(GetParam());
    CFastFatRecovery& engine = *scanned.engine;
    const std::vector<ScanItem> root = Children(engine, nullptr, 0);
    // Folders holding nothing deleted (DCIM holds 100CANON, which does) are
    // not stored: Music holds the overwritten sound file.
    for (const char* name : {"Documents", "Photos", "Music", "OldProject", "Fotos für Oma", "dcim",
                             "!rchive", "readme-deleted.txt"}) {
        EXPECT_NE(Named(root, name), nullptr) << name;
    }
    EXPECT_EQ(root.size(), 8u);

    // A file two folders down: the file and both live folders.
    const ScanItem* documents = Named(root, "Documents");
    ASSERT_NE(documents, nullptr);
    EXPECT_EQ(Copy(documents->deletedFlag), 0u);
    const std::vector<ScanItem> documentsChildren = Children(engine, documents, 1);
    const ScanItem* reports = Named(documentsChildren, "Reports");
    ASSERT_NE(reports, nullptr);
    const std::vector<ScanItem> reportFiles = Children(engine, reports, 2);
    ASSERT_EQ(reportFiles.size(), 1u);
    EXPECT_EQ(results::NameText(reportFiles[0].name), "q1-summary.txt");

    // A folder deleted with its entry only: its three live files are there.
    const ScanItem* archive = Named(root, "!rchive");
    ASSERT_NE(archive, nullptr);
    EXPECT_EQ(Copy(archive->deletedFlag), 1u);
    EXPECT_EQ(Children(engine, archive, 1).size(), 3u);
    std::uint32_t count = 0;
    ASSERT_EQ(engine.CountFiles(archive, 1, count), 0);
    EXPECT_EQ(count, 3u);

    // A deleted folder with a deleted sub-folder: both marked deleted.
    const ScanItem* project = Named(root, "OldProject");
    ASSERT_NE(project, nullptr);
    EXPECT_EQ(Copy(project->deletedFlag), 1u);
    const std::vector<ScanItem> projectChildren = Children(engine, project, 1);
    const ScanItem* sub = Named(projectChildren, "!ub");
    ASSERT_NE(sub, nullptr);
    EXPECT_EQ(Copy(sub->deletedFlag), 1u);
}

TEST_P(FatFixture, AFolderIsRecoveredWithEverythingUnderIt) {
    Scanned scanned = Scan(GetParam());
    CFastFatRecovery& engine = *scanned.engine;
    const std::vector<ScanItem> root = Children(engine, nullptr, 0);
    const ScanItem* project = Named(root, "OldProject");
    ASSERT_NE(project, nullptr);
    korvane::test::TemporaryFolder output;
    const std::string destination = output.Join("OldProject");
    const int levelBase =
        static_cast<int>(std::count(output.Path().begin(), output.Path().end(), '/'));
    ASSERT_EQ(engine.RecoverItem(project, destination, levelBase), 0);
    std::vector<std::string> recovered;
    for (const auto& file : std::filesystem::recursive_directory_iterator(output.Path())) {
        if (file.is_regular_file()) {
            recovered.push_back(file.path().string().substr(output.Path().size() + 1));
        }
    }
    int checked = 0;
    for (const korvane::test::KeyEntry& entry : korvane::test::ReadKey(GetParam())) {
        if (!entry.path.starts_with("OldProject/")) continue;
        const auto file =
            std::find_if(recovered.begin(), recovered.end(), [&](const std::string& path) {
                return korvane::test::SameShownPath(path, entry.path);
            });
        ASSERT_NE(file, recovered.end()) << entry.path;
        EXPECT_EQ(korvane::test::FileMd5(output.Join(*file)), entry.md5) << entry.path;
        ++checked;
    }
    EXPECT_EQ(checked, 3);
    EXPECT_EQ(recovered.size(), 3u);
}

INSTANTIATE_TEST_SUITE_P(Images, FatFixture,
                         ::testing::Values("fat12-deleted", "fat16-deleted", "fat32-deleted",
                                           "fat16-deleted-4k"),
                         [](const auto& info) {
                             std::string name = info.param;
                             std::replace(name.begin(), name.end(), '-', '_');
                             return name;
                         });

TEST(FatFixture, AClearedHighClusterWordIsFoundByTheFilesContent) {
    Scanned scanned = Scan("fat32-high-word");
    CFastFatRecovery& engine = *scanned.engine;
    const std::map<std::string, ScanItem> found = FilesByPath(engine);
    const korvane::test::KeyEntry entry = korvane::test::ReadKey("fat32-high-word").at(0);
    const auto item = FindKeyPath(found, entry.path);
    ASSERT_NE(item, found.end());
    EXPECT_GT(Copy(item->second.fsId), 0xFFFFu);
    EXPECT_EQ(Copy(item->second.state), 1u);
    korvane::test::TemporaryFolder output;
    ASSERT_EQ(engine.RecoverItem(&item->second, output.Join("photo.jpg"), 0), 0);
    EXPECT_EQ(korvane::test::FileMd5(output.Join("photo.jpg")), entry.md5);
}

// A deleted name of 251 characters fills the 20 long-name parts a name can
// take; neither it nor the deleted files after it may be lost.
TEST(FatFixture, ADeletedNameOfTwentyPartsHidesNoFileOfItsFolder) {
    ExpectEveryKeyFileRecovered("fat16-longest-name");
}

// A deleted folder's second cluster, no longer linked by the FAT, lies
// after its first files' data: the files named there are found in it.
TEST(FatFixture, AFolderClusterTheFatNoLongerLinksStillGivesItsFiles) {
    ExpectEveryKeyFileRecovered("fat32-lost-folder-cluster");
}

TEST(FatFixture, AVolumeWithNothingDeletedStoresNothing) {
    Scanned scanned = Scan("fat16");
    ASSERT_EQ(scanned.status, 0);
    EXPECT_EQ(scanned.engine->GetItemCount(), 0u);
    EXPECT_TRUE(Children(*scanned.engine, nullptr, 0).empty());
}

}  // namespace
}  // namespace korvane::fat
