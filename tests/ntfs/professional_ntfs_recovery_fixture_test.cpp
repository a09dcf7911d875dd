// The formatted-volume engine on NTFS images that mkntfs quick-formatted
// over a volume full of files (tests/fixtures/make-reformatted-ntfs-images.sh):
// every old file whose record survived is found in its old folder with its
// name and size, and comes back byte for byte where its clusters were not
// reused.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>

#include "ntfs/ntfs_test_support.h"
#include "ntfs/record_sweep.h"
#include "platform/split_text.h"
#include "support/engine_test_support.h"
#include "support/fixtures.h"

namespace korvane::ntfs {
namespace {

using korvane::test::Copy;
using test::Named;
using test::Names;

// One line of a reformatted image's key: content is "intact",
// "overwritten" (the record survived, some clusters were reused) or "gone"
// (the record was reused).
struct ReformattedFile {
    std::string path;
    std::uint64_t size = 0;
    std::string md5;
    std::string content;
};

std::vector<ReformattedFile> ReadReformattedKey(const std::string& name) {
    std::ifstream stream(std::string(KORVANE_SOURCE_DIR) + "/tests/fixtures/images/" + name +
                         ".key.tsv");
    std::vector<ReformattedFile> files;
    std::string line;
    std::getline(stream, line);
    while (std::getline(stream, line)) {
        const auto fields = platform::SplitText(line, '\t');
        if (fields.size() != 4) continue;
        files.push_back({std::string(fields[0]), std::stoull(std::string(fields[1])),
                         std::string(fields[2]), std::string(fields[3])});
    }
    return files;
}

struct Fixture {
    const char* name;
    // The old volume's cluster size, which its non-resident files report.
    std::int32_t oldClusterBytes;
    std::uint32_t recordBytes;
};

class ReformattedImage : public ::testing::TestWithParam<Fixture> {};

TEST_P(ReformattedImage, OldFilesAreFoundInTheirFoldersAndRecovered) {
    const Fixture fixture = GetParam();
    test::SweptImage swept =
        test::SweepImage(korvane::test::FixturePath(std::string(fixture.name) + ".img"));
    ASSERT_EQ(swept.status, 0);
    CProfessionalNtfsRecovery& engine = *swept.engine;

    std::map<std::string, ScanItem> found;
    for (const ScanItem& item : korvane::test::AllFiles(engine)) {
        found[korvane::test::FolderPath(engine, item) + std::string(results::NameText(item.name))] =
            item;
    }
    const std::vector<ReformattedFile> key = ReadReformattedKey(fixture.name);
    ASSERT_FALSE(key.empty());
    korvane::test::TemporaryFolder output;
    std::size_t expected = 0, recovered = 0, exact = 0;
    for (const ReformattedFile& file : key) {
        if (file.content == "gone") continue;
        ++expected;
        const auto item = found.find(file.path);
        ASSERT_NE(item, found.end()) << file.path;
        ++recovered;
        EXPECT_EQ(Copy(item->second.fileSize), file.size) << file.path;
        EXPECT_EQ(Copy(item->second.sourceKind), results::kSourceFormattedNtfs);
        EXPECT_EQ(Copy(item->second.volumeBase), 0u);
        if (file.size > fixture.recordBytes) {
            EXPECT_EQ(Copy(item->second.clusterSize), fixture.oldClusterBytes) << file.path;
        }
        const std::string target = output.Join(std::to_string(item->second.fsId));
        ASSERT_EQ(engine.RecoverItem(&item->second, target, 0), 0) << file.path;
        if (file.content == "intact") {
            EXPECT_EQ(korvane::test::FileMd5(target), file.md5) << file.path;
            exact += korvane::test::FileMd5(target) == file.md5 ? 1 : 0;
            EXPECT_EQ(Copy(item->second.state), file.size == 0 ? 0u : 1u) << file.path;
        }
        found.erase(item);
    }
    // Nothing else is found: not even the file system's own files of
    // $Extend, which every NTFS volume has and which hold no data to copy.
    for (const auto& [path, item] : found) ADD_FAILURE() << "also found: " << path;
    std::cout << fixture.name << ": files expected " << expected << ", found " << recovered
              << ", byte-exact " << exact << " of "
              << std::count_if(key.begin(), key.end(),
                               [](const ReformattedFile& f) { return f.content == "intact"; })
              << " intact\n";
}

INSTANTIATE_TEST_SUITE_P(Fixtures, ReformattedImage,
                         ::testing::Values(Fixture{"ntfs-reformatted", 4096, 1024},
                                           Fixture{"ntfs-reformatted-1k", 1024, 1024},
                                           Fixture{"ntfs-reformatted-4k", 4096, 4096}),
                         [](const auto& info) {
                             std::string name = info.param.name;
                             std::replace(name.begin(), name.end(), '-', '_');
                             return name;
                         });

TEST(FormattedNtfsRecovery, TheOldFolderTreeIsListedLevelByLevel) {
    test::SweptImage swept = test::SweepImage(korvane::test::FixturePath("ntfs-reformatted.img"));
    CProfessionalNtfsRecovery& engine = *swept.engine;
    std::vector<ScanItem> root;
    ASSERT_EQ(engine.ListChildren(nullptr, 0, root), 0);
    const ScanItem* projects = Named(root, "Projects");
    ASSERT_NE(projects, nullptr);
    EXPECT_EQ(Copy(projects->isDirectory), 1u);
    EXPECT_NE(Named(root, "readme.txt"), nullptr);
    EXPECT_NE(Named(root, "Backup ä"), nullptr);

    std::vector<ScanItem> inProjects;
    engine.ListChildren(projects, 1, inProjects);
    EXPECT_EQ(Names(inProjects), (std::vector<std::string>{"Alpha/", "Beta/"}));
    std::vector<ScanItem> inAlpha;
    engine.ListChildren(Named(inProjects, "Alpha"), 2, inAlpha);
    EXPECT_EQ(Names(inAlpha), (std::vector<std::string>{"plan.txt", "Drafts/"}));
    std::vector<ScanItem> inDrafts;
    engine.ListChildren(Named(inAlpha, "Drafts"), 3, inDrafts);
    EXPECT_EQ(Names(inDrafts), (std::vector<std::string>{"draft-1.txt", "Old/"}));
    std::vector<ScanItem> wrongLevel;
    engine.ListChildren(Named(inAlpha, "Drafts"), 2, wrongLevel);
    EXPECT_TRUE(wrongLevel.empty());

    // A whole folder comes back with its tree.
    korvane::test::TemporaryFolder output;
    const std::string destination = output.Join("Alpha");
    const int levelBase =
        static_cast<int>(std::count(destination.begin(), destination.end(), '/')) - 2;
    ASSERT_EQ(engine.RecoverItem(Named(inProjects, "Alpha"), destination, levelBase), 0);
    std::map<std::string, std::string> md5s;
    for (const ReformattedFile& file : ReadReformattedKey("ntfs-reformatted")) {
        md5s[file.path] = file.md5;
    }
    EXPECT_EQ(korvane::test::FileMd5(destination + "/Drafts/Old/draft-0.txt"),
              md5s["Projects/Alpha/Drafts/Old/draft-0.txt"]);
    EXPECT_EQ(korvane::test::FileMd5(destination + "/plan.txt"), md5s["Projects/Alpha/plan.txt"]);

    // A text file previews into memory, cut to the buffer.
    std::vector<std::uint8_t> memory(1000);
    std::uint32_t byteCount = static_cast<std::uint32_t>(memory.size());
    std::string previewPath;
    ASSERT_EQ(engine.ExtractPreview(Named(inAlpha, "plan.txt"), previewPath, memory.data(),
                                    byteCount, nullptr, nullptr),
              0);
    EXPECT_EQ(byteCount, memory.size());
    const std::vector<std::uint8_t> plan = korvane::test::ReadWholeFile(destination + "/plan.txt");
    EXPECT_TRUE(std::equal(memory.begin(), memory.end(), plan.begin()));
}

TEST(FormattedNtfsRecovery, TheNewBootSectorsMftIsKnownFromTheStart) {
    CProfessionalNtfsRecovery engine;
    engine.SetScanFolder(korvane::test::FreshScanFolder());
    ASSERT_EQ(engine.OpenImage(korvane::test::FixturePath("ntfs-reformatted-1k.img"), 1), 0);
    // The new format's MFT, in its own 4 KiB clusters; the area of 16 MiB
    // starts with one sector per cluster.
    ASSERT_EQ(engine.Mfts().All().size(), 1u);
    EXPECT_EQ(engine.Mfts().All()[0].sectorsPerCluster, 8u);
    EXPECT_EQ(engine.SectorsPerCluster(), 1u);
    EXPECT_EQ(engine.OpenFormattedStore(""), 0);
    EXPECT_EQ(test::SweepFileRecords(engine, korvane::test::FixturePath("ntfs-reformatted-1k.img")),
              0);
    // The old volume's records tell its 1 KiB clusters.
    EXPECT_EQ(engine.SectorsPerCluster(), 2u);
}

}  // namespace
}  // namespace korvane::ntfs
