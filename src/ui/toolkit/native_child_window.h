#pragma once

#include <cstdint>
#include <memory>

#include "ui/toolkit/geometry.h"

namespace korvane::toolkit {

class WindowImplBase;

// A window of the window system over a rectangle of a window's client area,
// for another program to draw into (a video player given its id). It goes
// away with the object.
class NativeChildWindow {
public:
    NativeChildWindow(WindowImplBase& window, const Rect& rect);
    ~NativeChildWindow();
    NativeChildWindow(const NativeChildWindow&) = delete;
    NativeChildWindow& operator=(const NativeChildWindow&) = delete;

    // The id another program draws into; 0 where the window system lets no
    // program draw into another's windows (Wayland) or there is no screen.
    std::uint64_t Id() const { return id_; }

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
    std::uint64_t id_ = 0;
};

}  // namespace korvane::toolkit
