/*
 * Tests where the user scan log lives and what RemoveMediaPreviewFile removes. XDG_DATA_HOME is
 * redirected to a temporary folder for each test.
 */
#include "app/user_scan_log.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>

#include "results/scan_result_store.h"
#include "support/fixtures.h"

namespace korvane::app {
namespace {

// Points the user's data folder at a temporary folder for one test.
class ScopedDataHome {
public:
    // The old value is copied into saved_ because setenv may change the memory getenv returned;
    // before_ is used only to tell "unset" apart from a set value.
    ScopedDataHome() : before_(::getenv("XDG_DATA_HOME")), saved_(before_ != nullptr ? before_ : "") {
        ::setenv("XDG_DATA_HOME", folder_.Path().c_str(), 1);
    }
    ~ScopedDataHome() {
        // Restores the prior state exactly: the old value if there was one, otherwise the variable
        // is removed rather than left empty.
        if (before_ != nullptr) {
            ::setenv("XDG_DATA_HOME", saved_.c_str(), 1);
        } else {
            ::unsetenv("XDG_DATA_HOME");
        }
    }
    const std::string& Path() const { return folder_.Path(); }

private:
    // Declared first, so it is built before the constructor body reads its path.
    test::TemporaryFolder folder_;
    const char* before_;
    std::string saved_;
};

TEST(UserScanLog, LivesUnderTheDataFolderAndHoldsTheStoresOfItsScanFolders) {
    ScopedDataHome dataHome;
    results::CScanLog log = OpenUserScanLog();
    EXPECT_EQ(log.Folder(), dataHome.Path() + "/Korvane/ScanLog");
    const std::string folder = log.NewScanFolder();
    // Scan folders are numbered from 1 and end with a slash.
    EXPECT_EQ(folder, dataHome.Path() + "/Korvane/ScanLog/1/");
    {
        results::CScanResultStore store;
        // Scoped so the store is destroyed before the existence check.
        ASSERT_EQ(store.OpenStoreIn(folder, "Pro_Fat_63_2026121416 5"), platform::kSuccess);
    }
    EXPECT_TRUE(std::filesystem::exists(folder + "Pro_Fat_63_2026121416 5"));
}

TEST(UserScanLog, TheMediaPreviewFileIsRemovedAndNothingElse) {
    ScopedDataHome dataHome;
    const std::string folder = dataHome.Path() + "/Korvane/ScanLog/";
    std::filesystem::create_directories(folder);
    // Only tmp.avi should go; the other two files show that removal is by exact name.
    for (const char* name : {"tmp.avi", "tmp.jpg", "config"}) test::WriteWholeFile(folder + name, {'x'});
    RemoveMediaPreviewFile();
    EXPECT_FALSE(std::filesystem::exists(folder + "tmp.avi"));
    EXPECT_TRUE(std::filesystem::exists(folder + "tmp.jpg"));
    EXPECT_TRUE(std::filesystem::exists(folder + "config"));
    // The second call finds nothing to remove and must not fail the test.
    RemoveMediaPreviewFile();  // none left: no fault
}

}  // namespace
}  // namespace korvane::app
