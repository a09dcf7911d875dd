// Names a FAT, exFAT or NTFS destination refuses are made acceptable to it,
// and those file systems are told apart by their statfs type.
#include "platform/windows_names.h"

#include <gtest/gtest.h>

#include "support/fixtures.h"

namespace korvane::platform {
namespace {

TEST(WindowsNames, RefusedNamesBecomeAcceptable) {
    struct Case {
        const char* name;
        const char* expected;
    };
    const Case cases[] = {
        {"holiday.jpg", "holiday.jpg"},
        {"colon:stream.txt", "colon_stream.txt"},
        {"a<b>c\"d|e?f*g\\h.doc", "a_b_c_d_e_f_g_h.doc"},
        {"tab\tname.txt", "tab_name.txt"},
        {"trailing dots...", "trailing dots"},
        {"trailing space ", "trailing space"},
        {"mixed. . .", "mixed"},
        {" ", "_"},
        {"....", "_"},
        {"CON", "_CON"},
        {"con.txt", "_con.txt"},
        {"Aux.tar.gz", "_Aux.tar.gz"},
        {"NUL", "_NUL"},
        {"COM1.log", "_COM1.log"},
        {"lpt9", "_lpt9"},
        {"COM0", "COM0"},
        {"CONSOLE.txt", "CONSOLE.txt"},
        {"LPT10", "LPT10"},
        {"été.txt", "été.txt"},
    };
    for (const Case& testCase : cases) {
        EXPECT_EQ(WindowsSafeFileName(testCase.name), testCase.expected) << testCase.name;
    }
}

TEST(WindowsNames, FileSystemsOfWindowsAreKnownByTheirType) {
    struct Case {
        const char* name;
        std::uint64_t type;
        bool refuses;
    };
    const Case cases[] = {
        {"vfat/msdos", 0x4d44, true},      {"exFAT", 0x2011BAB0, true},
        {"ntfs3", 0x7366746e, true},       {"fuseblk (ntfs-3g)", 0x65735546, true},
        {"ext4", 0xEF53, false},           {"tmpfs", 0x01021994, false},
        {"btrfs", 0x9123683E, false},      {"xfs", 0x58465342, false},
    };
    for (const Case& testCase : cases) {
        EXPECT_EQ(FileSystemRefusesWindowsNames(testCase.type), testCase.refuses) << testCase.name;
    }
    // A path not made yet is answered by the folder above it.
    test::TemporaryFolder folder;
    EXPECT_EQ(PathRefusesWindowsNames(folder.Join("not/made/yet")),
              PathRefusesWindowsNames(folder.Path()));
}

}  // namespace
}  // namespace korvane::platform
