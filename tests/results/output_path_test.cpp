/*
 * Checks where a recovered file is written below a destination folder. RecoveryOutputPath puts
 * each name in a category folder chosen by its extension (photo, audio, document, others) and
 * flattens the name to one component. KeptFoldersOutputPath rebuilds the folder chain found on the
 * media instead. Both number a name that is already taken, and an optional flag also rewrites
 * names that a Windows destination would refuse.
 */
#include "results/output_path.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "support/fixtures.h"

namespace korvane::results {
namespace {

TEST(OutputPath, TakenNamesGetTheNextFreeNumber) {
    test::TemporaryFolder folder;
    const std::string first = RecoveryOutputPath(folder.Path(), "a.jpg");
    EXPECT_EQ(first, folder.Path() + "/photo/a.jpg");
    std::filesystem::create_directories(folder.Join("photo"));
    test::WriteWholeFile(first, {1});
    // A trailing slash on the destination still gives a single separator. With a.jpg now on disk,
    // the next free name is a(1).jpg, with the number placed before the extension.
    EXPECT_EQ(RecoveryOutputPath(folder.Path() + "/", "a.jpg"), folder.Path() + "/photo/a(1).jpg");
    // A dangling link is taken too: nothing is ever written through it.
    ASSERT_EQ(::symlink("/nonexistent/target", folder.Join("photo/a(1).jpg").c_str()), 0);
    // The link occupies a(1), so numbering moves on to a(2).
    EXPECT_EQ(RecoveryOutputPath(folder.Path(), "a.jpg"), folder.Path() + "/photo/a(2).jpg");

    EXPECT_EQ(RecoveryOutputPath(folder.Path(), "README"), folder.Path() + "/others/README");
    // Names from the media never leave the category folder.
    EXPECT_EQ(RecoveryOutputPath(folder.Path(), "../x.mp3"), folder.Path() + "/audio/.._x.mp3");
    // Backslashes act as separators too, so each one becomes an underscore and both ".." parts
    // stay inside one file name.
    EXPECT_EQ(RecoveryOutputPath(folder.Path(), "..\\..\\x.doc"),
              folder.Path() + "/document/.._.._x.doc");
    // A name that is only ".." becomes "_", and with no extension it goes to others.
    EXPECT_EQ(RecoveryOutputPath(folder.Path(), ".."), folder.Path() + "/others/_");

    // A number that would make the name too long shortens the base.
    const std::string longName = std::string(251, 'b') + ".txt";
    std::filesystem::create_directories(folder.Join("document"));
    test::WriteWholeFile(folder.Join("document/" + longName), {1});
    const std::string numbered = RecoveryOutputPath(folder.Path(), longName);
    // 251 b's plus ".txt" make 255 bytes. Adding "(1)" would make 258, so three b's are dropped
    // and the name stays at 255.
    EXPECT_EQ(numbered, folder.Path() + "/document/" + std::string(248, 'b') + "(1).txt");
}

// With the flag, a colon becomes an underscore and the device name CON gets a leading underscore.
// Without the flag, the colon is kept.
TEST(RecoveryOutputPath, ADestinationOfWindowsNamesGetsNamesItAccepts) {
    test::TemporaryFolder folder;
    EXPECT_EQ(RecoveryOutputPath(folder.Path(), "colon:stream.txt", true),
              folder.Path() + "/document/colon_stream.txt");
    EXPECT_EQ(RecoveryOutputPath(folder.Path(), "CON", true), folder.Path() + "/others/_CON");
    EXPECT_EQ(RecoveryOutputPath(folder.Path(), "colon:stream.txt", false),
              folder.Path() + "/document/colon:stream.txt");
}

TEST(KeptFoldersOutputPath, EachFoundFolderIsOneSafeFolderBelowTheDestination) {
    test::TemporaryFolder folder;
    // Each backslash-separated part of folderPath becomes one folder. Empty parts vanish, "." and
    // ".." become "_", and a forward slash inside a part becomes "_". With the flag, the Windows
    // rules apply to folders as well as to the name.
    const struct {
        const char* folderPath;
        const char* name;
        bool windowsNames;
        const char* expected;  // below the destination
    } cases[] = {
        {"", "a.jpg", false, "a.jpg"},
        {"p2\\Documents\\Reports\\", "q1.txt", false, "p2/Documents/Reports/q1.txt"},
        // Folder names from the media never climb out or split in two.
        {"..\\..\\", "x.doc", false, "_/_/x.doc"},
        {"a/b\\.\\", "..", false, "a_b/_/_"},
        {"\\\\Docs\\", "c:d.txt", true, "Docs/c_d.txt"},
        {"CON\\", "aux.txt", true, "_CON/_aux.txt"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(KeptFoldersOutputPath(folder.Path(), c.folderPath, c.name, c.windowsNames),
                  folder.Path() + "/" + c.expected)
            << c.folderPath << c.name;
    }
    // A taken name is numbered in its own folder.
    std::filesystem::create_directories(folder.Join("p1/DCIM"));
    test::WriteWholeFile(folder.Join("p1/DCIM/a.jpg"), {1});
    // Only the folder the name lands in is searched, so the taken a.jpg in p1/DCIM gives a(1).jpg
    // there.
    EXPECT_EQ(KeptFoldersOutputPath(folder.Path(), "p1\\DCIM\\", "a.jpg"),
              folder.Path() + "/p1/DCIM/a(1).jpg");
}

}  // namespace
}  // namespace korvane::results
