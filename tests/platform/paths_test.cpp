#include "platform/paths.h"

#include <gtest/gtest.h>

#include "platform/app_folders.h"
#include "support/fixtures.h"

namespace korvane::platform {
namespace {

TEST(Paths, SplitsPathsWithEitherSeparator) {
    EXPECT_EQ(FileNamePart("C:\\x\\y.img"), "y.img");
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
    EXPECT_NE(CreateDirectoryTree(folder.Join("file/below")), kSuccess);
}

}  // namespace
}  // namespace korvane::platform
