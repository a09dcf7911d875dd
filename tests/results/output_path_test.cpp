#include "results/output_path.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "support/fixtures.h"

namespace korvane::results {
namespace {

TEST(OutputPath, FoundNamesBecomeOneHarmlessComponent) {
    const std::string longBase(300, 'a');
    const std::string longUnicode = std::string(100, 'x') + std::string(60, 'z') + "日本語日本語日本語日本語日本語日本語日本語日本語日本語日本語日本語日本語日本語日本語日本語日本語日本語日本語日本語日本語日本語日本語日本語日本語日本語日本語日本語日本語日本語日本語.txt";
    const struct {
        std::string name;
        std::string safe;
    } cases[] = {
        {"holiday.jpg", "holiday.jpg"},
        {"Ünïcödé 日本語 😀.txt", "Ünïcödé 日本語 😀.txt"},
        {"..\\..\\escape.txt", ".._.._escape.txt"},
        {"../../etc/passwd", ".._.._etc_passwd"},
        {"/absolute", "_absolute"},
        {std::string("nul\0byte", 8), "nul_byte"},
        {"tab\tand\x7f", "tab_and_"},
        {"", "_"},
        {".", "_"},
        {"..", "_"},
        {"...", "..."},
        {longBase + ".jpeg", std::string(250, 'a') + ".jpeg"},
        {longBase, std::string(255, 'a')},
    };
    for (const auto& c : cases) EXPECT_EQ(SafeOutputName(c.name), c.safe) << c.name;

    // Cut at a character boundary, the extension kept.
    const std::string cut = SafeOutputName(longUnicode);
    EXPECT_LE(cut.size(), kLongestOutputName);
    EXPECT_TRUE(cut.ends_with("語.txt"));
}

TEST(OutputPath, TakenNamesGetTheNextFreeNumber) {
    test::TemporaryFolder folder;
    const std::string first = RecoveryOutputPath(folder.Path(), "a.jpg");
    EXPECT_EQ(first, folder.Path() + "/photo/a.jpg");
    std::filesystem::create_directories(folder.Join("photo"));
    test::WriteWholeFile(first, {1});
    EXPECT_EQ(RecoveryOutputPath(folder.Path() + "/", "a.jpg"), folder.Path() + "/photo/a(1).jpg");
    // A dangling link is taken too: nothing is ever written through it.
    ASSERT_EQ(::symlink("/nonexistent/target", folder.Join("photo/a(1).jpg").c_str()), 0);
    EXPECT_EQ(RecoveryOutputPath(folder.Path(), "a.jpg"), folder.Path() + "/photo/a(2).jpg");

    EXPECT_EQ(RecoveryOutputPath(folder.Path(), "README"), folder.Path() + "/others/README");
    EXPECT_EQ(RecoveryOutputPath(folder.Path(), "../x.mp3"), folder.Path() + "/audio/.._x.mp3");

    // A number that would make the name too long shortens the base.
    const std::string longName = std::string(251, 'b') + ".txt";
    std::filesystem::create_directories(folder.Join("document"));
    test::WriteWholeFile(folder.Join("document/" + longName), {1});
    const std::string numbered = RecoveryOutputPath(folder.Path(), longName);
    EXPECT_EQ(numbered, folder.Path() + "/document/" + std::string(248, 'b') + "(1).txt");
}

}  // namespace
}  // namespace korvane::results
