// The quick scan on images made by mkntfs and ntfs-3g: every deleted file of
// the answer key is found in its folder, with its size and state, and comes
// back byte for byte unless its clusters were reused.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>

#include "ntfs/ntfs_test_support.h"
#include "support/fixtures.h"

namespace korvane::ntfs {
namespace {

using test::AllFiles;
using test::FolderPath;
using test::Named;
using test::Names;
using test::ScanImage;

// Keys each file by its folder path plus its name, the same form as the answer key's paths. Items
// that share a path collapse to the last one, so the size check below counts distinct paths.
std::map<std::string, ScanItem> FilesByPath(CFastNtfsRecovery& engine) {
    std::map<std::string, ScanItem> files;
    for (const ScanItem& item : AllFiles(engine)) {
        files[FolderPath(engine, item) + std::string(results::NameText(item.name))] = item;
    }
    return files;
}

class DeletedFilesImage : public ::testing::TestWithParam<const char*> {};

TEST_P(DeletedFilesImage, EveryDeletedFileIsFoundInItsFolderAndRecovered) {
    const std::string name = GetParam();
    // Each parameter names both the image and its answer key.
    test::ScannedImage scanned = ScanImage(korvane::test::FixturePath(name + ".img"));
    ASSERT_EQ(scanned.status, 0);
    CFastNtfsRecovery& engine = *scanned.engine;
    const std::map<std::string, ScanItem> files = FilesByPath(engine);
    const std::vector<test::KeyEntry> key = test::ReadKey(name);
    // Matching counts, together with every key path being found below, mean no key file is missing
    // and no extra distinct path was found.
    EXPECT_EQ(files.size(), key.size());

    korvane::test::TemporaryFolder output;
    for (const test::KeyEntry& entry : key) {
        const auto found = files.find(entry.path);
        ASSERT_NE(found, files.end()) << entry.path;
        const ScanItem& item = found->second;
        EXPECT_EQ(test::Copy(item.fileSize), entry.size) << entry.path;
        EXPECT_EQ(test::Copy(item.isDirectory), 0u);
        EXPECT_EQ(test::Copy(item.sourceKind), results::kSourceQuickNtfs);
        EXPECT_EQ(test::Copy(item.volumeTag), 1);
        EXPECT_NE(test::Copy(item.modifyTime), 0u) << entry.path;
        // An empty resident file and the overwritten recording fail the
        // content check; the rest pass it or cannot be checked.
        const bool emptyFile = entry.size == 0;
        // State 1 is expected only for a file that is both intact and non-empty.
        EXPECT_EQ(test::Copy(item.state), entry.intact && !emptyFile ? 1u : 0u) << entry.path;

        // Output files are named by itemIndex, so files with the same name in different folders
        // never overwrite each other.
        const std::string target = output.Join(std::to_string(item.itemIndex) + ".out");
        ASSERT_EQ(engine.RecoverItem(&item, target, 0), 0) << entry.path;
        // Even a file whose clusters were reused comes back at its full size; only intact files
        // are compared by MD5.
        EXPECT_EQ(std::filesystem::file_size(target), entry.size) << entry.path;
        if (entry.intact) {
            EXPECT_EQ(test::FileMd5(target), entry.md5) << entry.path;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Fixtures, DeletedFilesImage,
                         ::testing::Values("ntfs-deleted", "ntfs-deleted-4k",
                                           "ntfs-named-streams"));

TEST(QuickNtfsScan, FoldersFormTheOldTreeWithTheirLevels) {
    test::ScannedImage scanned = ScanImage(korvane::test::FixturePath("ntfs-deleted.img"));
    CFastNtfsRecovery& engine = *scanned.engine;
    std::vector<ScanItem> root;
    // Level 0 with no parent lists the root. Folder names end in a slash, and the expected root
    // lists its file before its folders.
    ASSERT_EQ(engine.ListChildren(nullptr, 0, root), 0);
    EXPECT_EQ(Names(root),
              (std::vector<std::string>{"readme-deleted.txt", "Documents/", "Fotos für Oma/",
                                        "Music/", "OldProject/", "Photos/", "Videos/"}));
    std::vector<ScanItem> level;
    // No parent with a non-zero level is rejected with an error code.
    EXPECT_EQ(engine.ListChildren(nullptr, 1, level), platform::kErrorInvalidParameter);

    // \Documents\Reports\2025\q1-summary.txt: the file sits under key
    // (2025, 3), 2025 under (Reports, 2), Reports under (Documents, 1).
    const ScanItem* documents = Named(root, "Documents");
    ASSERT_NE(documents, nullptr);
    std::vector<ScanItem> inDocuments;
    engine.ListChildren(documents, 1, inDocuments);
    const ScanItem* reports = Named(inDocuments, "Reports");
    ASSERT_NE(reports, nullptr);
    std::vector<ScanItem> inReports;
    engine.ListChildren(reports, 2, inReports);
    ASSERT_EQ(Names(inReports), std::vector<std::string>{"2025/"});
    std::vector<ScanItem> in2025;
    engine.ListChildren(&inReports[0], 3, in2025);
    EXPECT_EQ(Names(in2025), std::vector<std::string>{"q1-summary.txt"});
    std::vector<ScanItem> wrongLevel;
    // The right parent at the wrong level gives an empty list.
    engine.ListChildren(&inReports[0], 2, wrongLevel);
    EXPECT_TRUE(wrongLevel.empty());

    // The deleted folder appears with its files and its deleted sub-folder.
    const ScanItem* oldProject = Named(root, "OldProject");
    ASSERT_NE(oldProject, nullptr);
    EXPECT_EQ(test::Copy(oldProject->isDirectory), 1u);
    EXPECT_EQ(test::Copy(oldProject->state), 1u);
    std::vector<ScanItem> inOldProject;
    engine.ListChildren(oldProject, 1, inOldProject);
    EXPECT_EQ(Names(inOldProject), (std::vector<std::string>{"data.bin", "plan.txt", "sub/"}));

    std::uint32_t count = 0;
    EXPECT_EQ(engine.CountFiles(nullptr, 0, count), 0);
    EXPECT_EQ(count, test::ReadKey("ntfs-deleted").size());
    // The item count includes folders, so for this image it is the file count plus 9.
    EXPECT_EQ(engine.GetItemCount(), count + 9);  // and 9 folders
}

TEST(QuickNtfsScan, AFolderTreeIsRecoveredBreadthFirst) {
    test::ScannedImage scanned = ScanImage(korvane::test::FixturePath("ntfs-deleted.img"));
    CFastNtfsRecovery& engine = *scanned.engine;
    std::vector<ScanItem> root;
    engine.ListChildren(nullptr, 0, root);
    const ScanItem* oldProject = Named(root, "OldProject");
    ASSERT_NE(oldProject, nullptr);

    struct Written {
        std::vector<std::string> paths;
    } written;
    engine.SetCallbacks(
        nullptr,
        [](void* context, int percent, int, int error, const char* path) {
            // Records a path only at 100 percent with no error, so written.paths lists finished
            // files in the order they finish.
            if (percent == 100 && error == 0) static_cast<Written*>(context)->paths.push_back(path);
            return 0;
        },
        &written, 100);
    korvane::test::TemporaryFolder output;
    const std::string destination = output.Join("OldProject");
    // The folder's children are listed at level 1: the destination's
    // separators minus the base.
    const int levelBase =
        static_cast<int>(std::count(destination.begin(), destination.end(), '/')) - 1;
    // A destination with 3 slashes gives a base of 2, and 3 - 2 = 1 is the level of OldProject's
    // children.
    ASSERT_EQ(engine.RecoverItem(oldProject, destination, levelBase), 0);
    // Breadth first: both files directly in OldProject come before the file inside sub.
    EXPECT_EQ(written.paths,
              (std::vector<std::string>{destination + "/data.bin", destination + "/plan.txt",
                                        destination + "/sub/deep.txt"}));
    std::map<std::string, std::string> md5s;
    // Key paths are relative to the volume root, so OldProject's files are looked up under
    // OldProject/.
    for (const test::KeyEntry& entry : test::ReadKey("ntfs-deleted")) md5s[entry.path] = entry.md5;
    EXPECT_EQ(test::FileMd5(destination + "/sub/deep.txt"), md5s["OldProject/sub/deep.txt"]);
    EXPECT_EQ(test::FileMd5(destination + "/data.bin"), md5s["OldProject/data.bin"]);
}

TEST(QuickNtfsScan, LargeMftListsEveryDeletedFile) {
    test::ScannedImage scanned = ScanImage(korvane::test::FixturePath("ntfs-large-mft.img"));
    ASSERT_EQ(scanned.status, 0);
    CFastNtfsRecovery& engine = *scanned.engine;
    // The image builder deleted every seventh of 16,000 files spread over
    // 161 folders.
    std::map<std::string, ScanItem> files = FilesByPath(engine);
    // Every seventh index from 0 to 15,995 gives 2,286 files: 15995 / 7 = 2285, plus index 0.
    EXPECT_EQ(files.size(), 2286u);
    for (int i = 0; i < 16000; i += 7) {
        // File i sits in folder i % 161; for example, file 322 is in folder0.
        const std::string path =
            "folder" + std::to_string(i % 161) + "/file" + std::to_string(i) + ".txt";
        ASSERT_TRUE(files.contains(path)) << path;
    }
    // The volume must report at least one run for its MFT.
    EXPECT_GT(engine.Volume().MftRuns().size(), 0u);
}

}  // namespace
}  // namespace korvane::ntfs
