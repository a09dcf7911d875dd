// Recovered data goes below the chosen folder and nowhere else: no link
// planted there is followed, no existing file is reused, and what is made
// is private whatever the umask.
#include "platform/output_folder.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "support/fixtures.h"

namespace korvane::platform {
namespace {

using test::ReadWholeFile;
using test::TemporaryFolder;
using test::WriteWholeFile;

// lstat makes a link report its own mode rather than its target's. The mask keeps the permission,
// setuid, setgid and sticky bits and drops the file type.
unsigned ModeOf(const std::string& path) {
    struct stat status {};
    EXPECT_EQ(::lstat(path.c_str(), &status), 0) << path;
    return status.st_mode & 07777;
}

TEST(OutputFolder, CreatesPrivateFoldersAndFilesBelowTheChosenFolder) {
    TemporaryFolder folder;
    // With the umask at zero, nothing clears bits from a requested mode, so the 0600 and 0700
    // checked below must come from the modes the code asks for. The old umask is put back before
    // the checks.
    const mode_t previous = ::umask(0);
    OutputFolder output;
    ASSERT_EQ(OutputFolder::Open(folder.Join("chosen"), output), kSuccess);
    NewFile file;
    ASSERT_EQ(output.CreateFile("photo/2024/a.jpg", file), kSuccess);
    ASSERT_EQ(file.Output().WriteAll(std::vector<std::uint8_t>{1, 2, 3}), kSuccess);
    ASSERT_EQ(file.Commit(), kSuccess);
    // The doubled slash is accepted, and only Project and Project/sub are made.
    ASSERT_EQ(output.MakeFolders("Project//sub"), kSuccess);
    ::umask(previous);

    EXPECT_EQ(ReadWholeFile(folder.Join("chosen/photo/2024/a.jpg")),
              (std::vector<std::uint8_t>{1, 2, 3}));
    EXPECT_EQ(ModeOf(folder.Join("chosen/photo/2024/a.jpg")), 0600u);
    for (const char* made : {"chosen", "chosen/photo", "chosen/photo/2024", "chosen/Project/sub"}) {
        EXPECT_EQ(ModeOf(folder.Join(made)), 0700u) << made;
    }
    // An existing folder is taken as it is.
    EXPECT_EQ(output.MakeFolders("photo"), kSuccess);
}

TEST(OutputFolder, RefusesLinksExistingNamesAndPathsLeavingTheFolder) {
    struct Case {
        const char* name;
        const char* relative;  // created as a file below the chosen folder
        Status expected;
    };
    // In each case, photo, document/linked and tofile are links out of the chosen folder, and
    // others/dangling and others/linkedfile are links to a missing file and to an existing one.
    // others/existing is a plain file. A link anywhere in the folder part gives kErrorLinkInPath.
    // Any existing entry at the file's own name, link or not, gives kErrorAlreadyExists.
    const Case cases[] = {
        {"a link as a category folder", "photo/a.jpg", kErrorLinkInPath},
        {"a link deeper down", "document/linked/a.txt", kErrorLinkInPath},
        {"a link to a file as a folder", "tofile/a.txt", kErrorLinkInPath},
        {"a dangling link as the file", "others/dangling", kErrorAlreadyExists},
        {"a link to a file as the file", "others/linkedfile", kErrorAlreadyExists},
        {"an existing file", "others/existing", kErrorAlreadyExists},
        {"a file where a folder belongs", "others/existing/a.txt", kErrorPathNotFound},
        {"a parent step", "others/../../escape.txt", kErrorInvalidParameter},
        {"a parent step as the name", "others/..", kErrorInvalidParameter},
    };
    // Each case builds a fresh chosen folder and a fresh elsewhere, so no case sees what an
    // earlier one left.
    for (const Case& testCase : cases) {
        TemporaryFolder chosen;
        TemporaryFolder elsewhere;
        namespace fs = std::filesystem;
        fs::create_directory_symlink(elsewhere.Path(), chosen.Join("photo"));
        fs::create_directories(chosen.Join("document"));
        fs::create_directory_symlink(elsewhere.Path(), chosen.Join("document/linked"));
        WriteWholeFile(elsewhere.Join("target"), {9});
        fs::create_symlink(elsewhere.Join("target"), chosen.Join("tofile"));
        fs::create_directories(chosen.Join("others"));
        fs::create_symlink(elsewhere.Join("missing"), chosen.Join("others/dangling"));
        fs::create_symlink(elsewhere.Join("target"), chosen.Join("others/linkedfile"));
        WriteWholeFile(chosen.Join("others/existing"), {7});

        OutputFolder output;
        ASSERT_EQ(OutputFolder::Open(chosen.Path(), output), kSuccess);
        NewFile file;
        EXPECT_EQ(output.CreateFile(testCase.relative, file), testCase.expected) << testCase.name;
        // A refused file leaves its output closed.
        EXPECT_FALSE(file.Output().IsOpen()) << testCase.name;
        // Nothing reached the link's target, and nothing was emptied.
        EXPECT_EQ(std::distance(fs::directory_iterator(elsewhere.Path()), fs::directory_iterator()),
                  1)
            << testCase.name;
        // elsewhere must still hold only target, with its one byte 9, and the existing file must
        // still hold its byte 7.
        EXPECT_EQ(ReadWholeFile(elsewhere.Join("target")), std::vector<std::uint8_t>{9});
        EXPECT_EQ(ReadWholeFile(chosen.Join("others/existing")), std::vector<std::uint8_t>{7});
    }
}

TEST(OutputFolder, TheChosenFolderMayBeALink) {
    // The user named it: a link there is followed, links below it are not.
    TemporaryFolder folder;
    std::filesystem::create_directories(folder.Join("real"));
    std::filesystem::create_directory_symlink(folder.Join("real"), folder.Join("chosen"));
    OutputFolder output;
    // Open accepts a link as the chosen folder itself, and CreateFile then writes through it into
    // real.
    ASSERT_EQ(OutputFolder::Open(folder.Join("chosen"), output), kSuccess);
    NewFile file;
    ASSERT_EQ(output.CreateFile("a.txt", file), kSuccess);
    ASSERT_EQ(file.Commit(), kSuccess);
    EXPECT_TRUE(std::filesystem::is_regular_file(folder.Join("real/a.txt")));
}

TEST(OutputFolder, AFileTakesItsNameOnlyWhenCommittedAndNeverReplacesOne) {
    struct Case {
        const char* name;
        bool commit;
        bool nameTakenMeanwhile;
        Status expected;
    };
    const Case cases[] = {
        {"committed", true, false, kSuccess},
        {"dropped: a failed or stopped copy", false, false, kSuccess},
        {"committed after another file took the name", true, true, kErrorAlreadyExists},
    };
    for (const Case& testCase : cases) {
        TemporaryFolder chosen;
        OutputFolder output;
        ASSERT_EQ(OutputFolder::Open(chosen.Path(), output), kSuccess);
        {
            NewFile file;
            // While the file is open, its bytes go to a hidden name in the same folder: a dot
            // before the final name and .partial after it. The final name stays free until Commit.
            ASSERT_EQ(output.CreateFile("photo/a.jpg", file), kSuccess);
            ASSERT_EQ(file.Output().WriteAll(std::vector<std::uint8_t>{1, 2}), kSuccess);
            EXPECT_FALSE(std::filesystem::exists(chosen.Join("photo/a.jpg"))) << testCase.name;
            EXPECT_TRUE(std::filesystem::exists(chosen.Join("photo/.a.jpg.partial")));
            // Another writer takes the final name between creation and Commit. Commit must then
            // fail with kErrorAlreadyExists and leave that file's byte 5 in place.
            if (testCase.nameTakenMeanwhile) WriteWholeFile(chosen.Join("photo/a.jpg"), {5});
            if (testCase.commit) {
                EXPECT_EQ(file.Commit(), testCase.expected) << testCase.name;
            }
        }
        // The NewFile was destroyed at the end of the block above. The expected content is the
        // other writer's byte when the name was taken, the two written bytes when committed, and
        // nothing when dropped.
        const std::vector<std::uint8_t> expected =
            testCase.nameTakenMeanwhile ? std::vector<std::uint8_t>{5}
            : testCase.commit           ? std::vector<std::uint8_t>{1, 2}
                                        : std::vector<std::uint8_t>{};
        EXPECT_EQ(std::filesystem::exists(chosen.Join("photo/a.jpg")), !expected.empty())
            << testCase.name;
        if (!expected.empty()) {
            EXPECT_EQ(ReadWholeFile(chosen.Join("photo/a.jpg")), expected) << testCase.name;
        }
        // No partial file is left behind, however the file ended.
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(chosen.Join("photo")),
                                std::filesystem::directory_iterator()),
                  expected.empty() ? 0 : 1)
            << testCase.name;
    }
}

}  // namespace
}  // namespace korvane::platform
