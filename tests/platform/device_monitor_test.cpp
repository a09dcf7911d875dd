#include "platform/device_monitor.h"

#include <gtest/gtest.h>

namespace korvane::platform {
namespace {

TEST(DeviceMonitor, ActionsOfUdevEventsAreArrivalsOrRemovals) {
    const struct {
        const char* action;
        std::optional<DeviceChange> expected;
    } cases[] = {
        {"add", DeviceChange::kArrival},
        {"change", DeviceChange::kArrival},
        {"remove", DeviceChange::kRemoval},
        {"move", std::nullopt},
        {"bind", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(DeviceChangeOfAction(c.action), c.expected) << c.action;
}

// Destroying the monitor wakes its thread out of the wait for events and
// ends it: a monitor that cannot stop hangs this test. (A test cannot plug
// in a disk.)
TEST(DeviceMonitor, DestroyingItEndsItsThread) {
    for (int round = 0; round < 3; ++round) {
        DeviceMonitor monitor([](DeviceChange) {});
        if (!monitor.IsWatching()) GTEST_SKIP() << "udev events cannot be received here";
    }
}

}  // namespace
}  // namespace korvane::platform
