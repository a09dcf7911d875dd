#pragma once

// Toolkit-internal: the window-system side of a paint manager.

#include "ui/toolkit/paint_manager.h"

class QWidget;

namespace korvane::toolkit {

struct CPaintManagerUI::Host {
    virtual ~Host() = default;
    // The Qt widget the window draws into (parent of hosted Qt widgets).
    virtual QWidget* Widget() = 0;
    // Asks for a repaint; safe from any thread.
    virtual void RequestRepaint() = 0;
    virtual bool IsWindowThread() const = 0;
    // The keyboard focus moved to the control.
    virtual void FocusMoved(CControlUI* /*control*/) {}
    // The control is going away.
    virtual void ControlGone(CControlUI* /*control*/) {}
};

}  // namespace korvane::toolkit
