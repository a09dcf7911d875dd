/*
 * Checks the helpers that split paths at either slash or backslash, the program-folder and
 * folder-tree helpers, and SafeFileName, which turns a name found on a disk into one usable as a
 * single file name.
 */
#include "platform/paths.h"

#include <gtest/gtest.h>

#include "platform/app_folders.h"
#include "support/fixtures.h"

namespace korvane::platform {
namespace {

TEST(Paths, SplitsPathsWithEitherSeparator) {
    EXPECT_EQ(FileNamePart("C:\\x\\y.img"), "y.img");
    // Backslashes come back as forward slashes, and the directory part keeps its final separator.
    // A name with no separator comes back whole.
    EXPECT_EQ(DirectoryPart("C:\\x\\y.img"), "C:/x/");
    EXPECT_EQ(DirectoryPart("/home/user/disk.img"), "/home/user/");
    EXPECT_EQ(DirectoryPart("disk.img"), "disk.img");
    EXPECT_EQ(DirectoryPart(""), "");
    EXPECT_EQ(FileNamePart("disk.img"), "disk.img");
    EXPECT_EQ(ExtensionPart("archive.tar.gz"), "gz");
    EXPECT_EQ(ExtensionPart("README"), "");
    EXPECT_EQ(Append("/a/", "b.ini"), "/a/b.ini");
}

TEST(Paths, NarrowExtensionNeedsADot) {
    std::string extension = "unchanged";
    EXPECT_EQ(NarrowExtension("photo.JPG", extension), kSuccess);
    EXPECT_EQ(extension, "JPG");
    EXPECT_EQ(NarrowExtension("Makefile", extension), kErrorInvalidParameter);
    // On failure the output is left as it was, still holding JPG from the call before.
    EXPECT_EQ(extension, "JPG");
}

TEST(AppFolders, ProgramFolderEndsWithASlash) {
    EXPECT_TRUE(ProgramFolder().ends_with("/"));
    EXPECT_EQ(ProgramFolder().front(), '/');
}

TEST(AppFolders, CreatesNestedFoldersAndAcceptsExistingOnes) {
    test::TemporaryFolder folder;
    const std::string nested = folder.Join("a/b/c");
    EXPECT_EQ(CreateDirectoryTree(nested, 0700), kSuccess);
    EXPECT_EQ(CreateDirectoryTree(nested, 0700), kSuccess);
    test::WriteWholeFile(folder.Join("file"), {1});
    // A plain file in the way makes the tree fail rather than be replaced.
    EXPECT_NE(CreateDirectoryTree(folder.Join("file/below")), kSuccess);
}

TEST(SafeFileName, KeepsFoundNamesInsideTheChosenFolder) {
    // Slashes and backslashes become underscores while dots stay, so no part of the result can
    // name a parent folder. C0 controls, DEL and the two-byte C1 control each become one
    // underscore. The no-break space and accented letters stay. Empty, "." and ".." become "_".
    const std::pair<std::string, std::string> cases[] = {
        {"2048.jpg", "2048.jpg"},
        {"../../etc/passwd", ".._.._etc_passwd"},
        {"a\\b.txt", "a_b.txt"},
        {std::string("nul\0byte", 8), "nul_byte"},
        {"tab\there", "tab_here"},
        {"esc\x1b]0;title\x07.txt", "esc_]0;title_.txt"},
        {"del\x7F c1\xC2\x9B[31m.txt", "del_ c1_[31m.txt"},
        {"nbsp\xC2\xA0.txt", "nbsp\xC2\xA0.txt"},
        {"", "_"},
        {".", "_"},
        {"..", "_"},
        {"r\xC3\xA9sum\xC3\xA9.doc", "r\xC3\xA9sum\xC3\xA9.doc"},
    };
    for (const auto& [name, safe] : cases) EXPECT_EQ(SafeFileName(name), safe) << name;
}

TEST(SafeFileName, CutsLongNamesAtACharacterKeepingTheExtension) {
    std::string name;
    for (int i = 0; i < 200; ++i) name += "\xC3\xA9";  // 400 bytes
    const std::string safe = SafeFileName(name + ".jpeg");
    EXPECT_LE(safe.size(), 255u);
    EXPECT_EQ(safe.substr(safe.size() - 5), ".jpeg");
    // 200 two-byte characters plus five bytes of extension make 405 bytes. If only whole
    // characters are kept, the kept part has an even length, so the total with the extension is
    // odd.
    EXPECT_EQ(safe.size() % 2, 1u) << "no half character before the extension";
}

}  // namespace
}  // namespace korvane::platform
