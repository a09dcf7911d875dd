#include "app/user_scan_log.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>

#include "results/scan_result_store.h"
#include "support/fixtures.h"

namespace korvane::app {
namespace {

TEST(UserScanLog, LivesUnderTheDataFolderAndHoldsTheStoresOfItsScanFolders) {
    test::TemporaryFolder dataHome;
    const char* before = ::getenv("XDG_DATA_HOME");
    const std::string saved = before != nullptr ? before : "";
    ::setenv("XDG_DATA_HOME", dataHome.Path().c_str(), 1);
    results::CScanLog log = OpenUserScanLog();
    EXPECT_EQ(log.Folder(), dataHome.Path() + "/Korvane/ScanLog");
    const std::string folder = log.NewScanFolder();
    EXPECT_EQ(folder, dataHome.Path() + "/Korvane/ScanLog/1/");
    {
        results::CScanResultStore store;
        ASSERT_EQ(store.OpenStoreIn(folder, "Pro_Fat_63_2026121416 5"), platform::kSuccess);
    }
    EXPECT_TRUE(std::filesystem::exists(folder + "Pro_Fat_63_2026121416 5"));
    if (before != nullptr) {
        ::setenv("XDG_DATA_HOME", saved.c_str(), 1);
    } else {
        ::unsetenv("XDG_DATA_HOME");
    }
}

}  // namespace
}  // namespace korvane::app
