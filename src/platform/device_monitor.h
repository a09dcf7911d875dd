#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string_view>
#include <thread>

namespace korvane::platform {

// What happened to a block device: one came (a disk, a partition, or media
// put into a card reader) or one went.
enum class DeviceChange { kArrival, kRemoval };

// The change an action of a udev event stands for: "add" and "change" (new
// media in a reader) are arrivals, "remove" a removal; other actions are
// none.
std::optional<DeviceChange> DeviceChangeOfAction(std::string_view action);

// Watches the block devices of this machine on a thread of its own and
// calls the callback there with every arrival and removal. The callback
// must not touch windows: it posts to them.
class DeviceMonitor {
public:
    using Callback = std::function<void(DeviceChange)>;

    explicit DeviceMonitor(Callback callback);
    // Stops the thread and waits for it.
    ~DeviceMonitor();
    DeviceMonitor(const DeviceMonitor&) = delete;
    DeviceMonitor& operator=(const DeviceMonitor&) = delete;

    // False when the device events cannot be received here (no udev, no
    // netlink in a container): the list then changes only when refreshed.
    bool IsWatching() const { return watching_; }

private:
    struct Udev;
    void Watch(std::stop_token stop);

    Callback callback_;
    std::unique_ptr<Udev> udev_;
    int stopEvent_ = -1;
    bool watching_ = false;
    std::jthread thread_;
};

}  // namespace korvane::platform
