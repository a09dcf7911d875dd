// Linked into every test program that switches languages.

#include "language_test_support.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

#include "support/fixtures.h"

namespace korvane::ui::test {
namespace {

// The user's configuration goes to a temporary folder. The language files
// are the program's own, copied beside the test.
class UserConfigInTemporaryFolder : public ::testing::Environment {
public:
    void SetUp() override {
        folder_ = std::make_unique<korvane::test::TemporaryFolder>();
        ::setenv("XDG_CONFIG_HOME", folder_->Path().c_str(), 1);
    }
    void TearDown() override { folder_.reset(); }

private:
    std::unique_ptr<korvane::test::TemporaryFolder> folder_;
};
const auto* const kEnvironment =
    ::testing::AddGlobalTestEnvironment(new UserConfigInTemporaryFolder);

}  // namespace
}  // namespace korvane::ui::test
