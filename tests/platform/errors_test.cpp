#include "platform/errors.h"

#include <gtest/gtest.h>

#include <cerrno>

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
    for (const auto& c : cases) EXPECT_EQ(StatusFromErrno(c.errnoValue), c.status) << c.errnoValue;
    // Never success for an unknown failure.
    EXPECT_NE(StatusFromErrno(EHWPOISON), kSuccess);
}

TEST(Errors, GivesTheSystemTextOfAResult) {
    EXPECT_EQ(StatusText(kErrorFileNotFound), "No such file or directory");
    EXPECT_EQ(StatusText(kErrorAccessDenied), "Permission denied");
    EXPECT_EQ(StatusText(kErrorDiskFull), "No space left on device");
    EXPECT_EQ(StatusText(424242), "Error 424242");
}

}  // namespace
}  // namespace korvane::platform
