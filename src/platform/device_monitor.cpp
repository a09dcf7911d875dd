#include "platform/device_monitor.h"

#include <libudev.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <cerrno>

namespace korvane::platform {

struct DeviceMonitor::Udev {
    udev* context = nullptr;
    udev_monitor* monitor = nullptr;

    ~Udev() {
        if (monitor != nullptr) udev_monitor_unref(monitor);
        if (context != nullptr) udev_unref(context);
    }
};

std::optional<DeviceChange> DeviceChangeOfAction(std::string_view action) {
    if (action == "add" || action == "change") return DeviceChange::kArrival;
    if (action == "remove") return DeviceChange::kRemoval;
    return std::nullopt;
}

DeviceMonitor::DeviceMonitor(Callback callback)
    : callback_(std::move(callback)), udev_(std::make_unique<Udev>()) {
    udev_->context = udev_new();
    if (udev_->context == nullptr) return;
    // The events udev has finished with, so that the device nodes and the
    // file-system facts of a new disk exist by the time we look.
    udev_->monitor = udev_monitor_new_from_netlink(udev_->context, "udev");
    if (udev_->monitor == nullptr ||
        udev_monitor_filter_add_match_subsystem_devtype(udev_->monitor, "block", nullptr) < 0 ||
        udev_monitor_enable_receiving(udev_->monitor) < 0) {
        return;
    }
    stopEvent_ = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (stopEvent_ < 0) return;
    watching_ = true;
    thread_ = std::jthread([this](std::stop_token stop) { Watch(stop); });
}

DeviceMonitor::~DeviceMonitor() {
    if (thread_.joinable()) {
        thread_.request_stop();
        // Wakes the poll; the counter of an eventfd cannot overflow from
        // one write, so only a signal can interrupt it.
        const std::uint64_t one = 1;
        while (::write(stopEvent_, &one, sizeof one) < 0 && errno == EINTR) {
        }
        thread_.join();
    }
    if (stopEvent_ >= 0) ::close(stopEvent_);
}

void DeviceMonitor::Watch(std::stop_token stop) {
    pollfd watched[2] = {{udev_monitor_get_fd(udev_->monitor), POLLIN, 0}, {stopEvent_, POLLIN, 0}};
    while (!stop.stop_requested()) {
        if (::poll(watched, 2, -1) < 0) continue;
        if ((watched[1].revents & POLLIN) != 0) break;
        if ((watched[0].revents & POLLIN) == 0) continue;
        udev_device* device = udev_monitor_receive_device(udev_->monitor);
        if (device == nullptr) continue;
        const char* action = udev_device_get_action(device);
        const auto change = DeviceChangeOfAction(action != nullptr ? action : "");
        udev_device_unref(device);
        if (change) callback_(*change);
    }
}

}  // namespace korvane::platform
