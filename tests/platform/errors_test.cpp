/*
 * Pins the mapping from errno values to the program's status numbers, the text shown for a status,
 * and the wording of the program's own status codes.
 */
#include "platform/errors.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <set>
#include <string>

namespace korvane::platform {
namespace {

TEST(Errors, MapsErrnoToWin32Numbers) {
    const struct {
        int errnoValue;
        Status status;
    } cases[] = {
        {0, 0},         {ENOENT, 2},  {EACCES, 5},   {EPERM, 5},    {EBUSY, 32},
        {EEXIST, 183},  {ENOMEM, 8},  {EINVAL, 87},  {EIO, 30},     {ENOSPC, 112},
        {ENAMETOOLONG, 206},
    };
    // Zero maps to zero, and EACCES and EPERM share one number.
    for (const auto& c : cases) EXPECT_EQ(StatusFromErrno(c.errnoValue), c.status) << c.errnoValue;
    // Never success for an unknown failure.
    EXPECT_NE(StatusFromErrno(EHWPOISON), kSuccess);
}

TEST(Errors, GivesTheSystemTextOfAResult) {
    EXPECT_EQ(StatusText(kErrorFileNotFound), "No such file or directory");
    EXPECT_EQ(StatusText(kErrorAccessDenied), "Permission denied");
    EXPECT_EQ(StatusText(kErrorDiskFull), "No space left on device");
    // A status with no known text is shown as "Error " followed by its decimal number.
    EXPECT_EQ(StatusText(424242), "Error 424242");
}

TEST(Errors, WordsTheProgramsOwnResultsForTheUser) {
    // Codes no errno maps to: each gets words of its own, never a number.
    std::set<std::string> texts;
    // Inserting into the set fails when a text repeats, so two codes worded alike are caught.
    for (const Status status : {kNtfsNotFileRecord, kNtfsReadFailedOrAbsent, kNtfsDataNotResident,
                                kErrorDiskCorrupt}) {
        const std::string text = StatusText(status);
        EXPECT_FALSE(text.starts_with("Error ")) << status;
        EXPECT_TRUE(texts.insert(text).second) << text;
    }
}

}  // namespace
}  // namespace korvane::platform
