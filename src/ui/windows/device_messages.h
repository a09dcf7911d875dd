#pragma once

#include <memory>

#include "platform/device_monitor.h"
#include "ui/toolkit/window.h"

namespace korvane::ui {

// The wParam of WM_DEVICECHANGE: a device came, or one has gone.
inline constexpr toolkit::WParam kDeviceArrival = 0x8000;
inline constexpr toolkit::WParam kDeviceRemoveComplete = 0x8004;

toolkit::WParam DeviceChangeParameter(platform::DeviceChange change);

// Watches the block devices and posts WM_DEVICECHANGE to the window for
// every arrival and removal, from the monitor's thread. Nothing is posted
// once the window is gone.
std::unique_ptr<platform::DeviceMonitor> PostDeviceChanges(toolkit::WindowHandle window);

}  // namespace korvane::ui
