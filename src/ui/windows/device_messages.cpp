/*
 * Turns device-monitor callbacks into WM_DEVICECHANGE posts to the captured window handle:
 * arrivals carry kDeviceArrival, and every other change kDeviceRemoveComplete.
 */
#include "ui/windows/device_messages.h"

namespace korvane::ui {

toolkit::WParam DeviceChangeParameter(platform::DeviceChange change) {
    return change == platform::DeviceChange::kArrival ? kDeviceArrival : kDeviceRemoveComplete;
}

std::unique_ptr<platform::DeviceMonitor> PostDeviceChanges(toolkit::WindowHandle window) {
    return std::make_unique<platform::DeviceMonitor>([window](platform::DeviceChange change) {
        toolkit::PostMessage(window, toolkit::WM_DEVICECHANGE, DeviceChangeParameter(change));
    });
}

}  // namespace korvane::ui
