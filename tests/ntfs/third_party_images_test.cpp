// The quick scan on NTFS test images that nobody on this team made, against
// their authors' answer keys. Skipped where the images are not installed
// (KORVANE_TESTDATA, default shared/testdata beside the source tree).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>

#include "ntfs/ntfs_test_support.h"
#include "platform/split_text.h"
#include "support/fixtures.h"
#include "support/program_runner.h"

namespace korvane::ntfs {
namespace {

struct AnswerKeyImage {
    const char* name;
    const char* image;  // inside the image's folder, gzip-compressed
};

class ThirdPartyImage : public ::testing::TestWithParam<AnswerKeyImage> {};

TEST_P(ThirdPartyImage, DeletedFilesOfTheAnswerKeyComeBackExactly) {
    const AnswerKeyImage& image = GetParam();
    const std::string folder = korvane::test::TestDataFolder();
    const std::string archive = folder + "/" + image.name + "/" + image.image + ".gz";
    if (!std::filesystem::exists(archive)) GTEST_SKIP() << archive << " is not installed";

    korvane::test::TemporaryFolder work;
    const korvane::test::ProgramResult unpacked =
        korvane::test::RunProgram({"/usr/bin/gzip", "-dc", archive});
    ASSERT_EQ(unpacked.exitStatus, 0);
    const std::string path = work.Join("image.dd");
    korvane::test::WriteWholeFile(path,
                                  {unpacked.standardOutput.begin(), unpacked.standardOutput.end()});
    test::ScannedImage scanned = test::ScanImage(path);
    ASSERT_EQ(scanned.status, 0);
    CFastNtfsRecovery& engine = *scanned.engine;

    // Found files by name (a name's folder may be lost: its record was
    // reused, and the file then sits in a lost folder).
    std::map<std::string, std::pair<std::string, ScanItem>> found;
    for (const ScanItem& item : test::AllFiles(engine)) {
        found[std::string(results::NameText(item.name))] = {test::FolderPath(engine, item), item};
    }
    std::ifstream key(folder + "/answers/" + image.name + ".tsv");
    std::string line;
    std::getline(key, line);
    int checked = 0;
    while (std::getline(key, line)) {
        const auto fields = platform::SplitText(line, '\t');
        // Named streams are listed as "file:stream", as the keys write them.
        if (fields.size() != 4 || fields[3] != "deleted") continue;
        const std::string keyPath(fields[0]);
        const std::size_t slash = keyPath.rfind('/');
        const std::string name = keyPath.substr(slash + 1);
        const std::string keyFolder =
            slash == std::string::npos ? "" : keyPath.substr(0, slash + 1);
        const auto item = found.find(name);
        ASSERT_NE(item, found.end()) << keyPath;
        const std::string& ourFolder = item->second.first;
        EXPECT_TRUE(ourFolder == keyFolder || ourFolder.starts_with("LostFolder"))
            << keyPath << " found in " << ourFolder;
        EXPECT_EQ(test::Copy(item->second.second.fileSize), std::stoull(std::string(fields[1])))
            << keyPath;
        const std::string target = work.Join(name);
        ASSERT_EQ(engine.RecoverItem(&item->second.second, target, 0), 0) << keyPath;
        EXPECT_EQ(test::FileMd5(target), fields[2]) << keyPath;
        ++checked;
    }
    EXPECT_GT(checked, 0);
}

INSTANTIATE_TEST_SUITE_P(AnswerKeys, ThirdPartyImage,
                         ::testing::Values(AnswerKeyImage{"dftt07-ntfs-undel", "7-ntfs-undel.dd"},
                                           AnswerKeyImage{"dftt08-ntfs-jpeg", "8-jpeg-search.dd"}),
                         [](const auto& info) {
                             return std::string(info.param.name).substr(0, 6);
                         });

}  // namespace
}  // namespace korvane::ntfs
