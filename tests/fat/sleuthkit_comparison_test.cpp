// The FAT images through The Sleuth Kit: every deleted file `fls -r -d`
// lists is a file the quick scan lists, with the bytes `icat` gives; the
// scan lists in addition only the live files of deleted folders, which fls
// counts as allocated. Skipped where The Sleuth Kit is not installed.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <map>

#include "fat/fast_fat_recovery.h"
#include "support/engine_test_support.h"
#include "support/fixtures.h"
#include "support/program_runner.h"

namespace korvane::fat {
namespace {

constexpr const char* kFls = "/usr/bin/fls";
constexpr const char* kIcat = "/usr/bin/icat";

// Both tools' way of showing a name, made comparable: a deleted short
// name's lost first letter is "_" to fls and "!" to us; case differs.
std::string Comparable(std::string path) {
    bool componentStart = true;
    for (char& character : path) {
        const bool start = componentStart;
        componentStart = character == '/';
        if (start && (character == '!' || character == '_')) character = '?';
        character = static_cast<char>(std::tolower(static_cast<unsigned char>(character)));
    }
    return path;
}

class SleuthKitComparison : public ::testing::TestWithParam<const char*> {};

TEST_P(SleuthKitComparison, SameDeletedFilesAndSameBytes) {
    if (!std::filesystem::exists(kFls) || !std::filesystem::exists(kIcat)) {
        GTEST_SKIP() << "The Sleuth Kit is not installed";
    }
    const std::string image = korvane::test::FixturePath(std::string(GetParam()) + ".img");
    const std::map<std::string, std::string> theirs = korvane::test::DeletedFilesByFls(image);
    auto scanned = korvane::test::ScanImage<CFastFatRecovery>(image);
    CFastFatRecovery& engine = *scanned.engine;
    std::map<std::string, ScanItem> ours;
    for (const ScanItem& item : korvane::test::AllFiles(engine)) {
        ours[Comparable(korvane::test::FolderPath(engine, item) +
                        std::string(results::NameText(item.name)))] = item;
    }
    korvane::test::TemporaryFolder output;
    for (const auto& [path, address] : theirs) {
        const auto item = ours.find(Comparable(path));
        ASSERT_NE(item, ours.end()) << path;
        const korvane::test::ProgramResult icat =
            korvane::test::RunProgram({kIcat, image, address});
        const std::string target = output.Join(address);
        ASSERT_EQ(engine.RecoverItem(&item->second, target, 0), 0) << path;
        // A file whose clusters were reused (state 0) has no true bytes to
        // agree on: each tool reads other data there.
        if (item->second.state != 0) {
            const std::vector<std::uint8_t> recovered = korvane::test::ReadWholeFile(target);
            EXPECT_EQ(recovered.size(), icat.standardOutput.size()) << path;
            EXPECT_TRUE(std::string(recovered.begin(), recovered.end()) == icat.standardOutput)
                << path;
        }
        ours.erase(item);
    }
    for (const auto& [path, item] : ours) {
        EXPECT_TRUE(path.starts_with("?rchive/")) << path << " is listed by us alone";
    }
}

INSTANTIATE_TEST_SUITE_P(Fixtures, SleuthKitComparison,
                         ::testing::Values("fat12-deleted", "fat16-deleted", "fat32-deleted",
                                           "fat16-deleted-4k", "fat32-high-word",
                                           "fat16-longest-name"),
                         [](const auto& info) {
                             std::string name = info.param;
                             std::replace(name.begin(), name.end(), '-', '_');
                             return name;
                         });

}  // namespace
}  // namespace korvane::fat
