#pragma once

// Toolkit-internal: what a PaintContext draws with.

#include <QPainter>

#include "ui/toolkit/paint_context.h"

namespace korvane::toolkit {

struct PaintContext::Impl {
    QPainter& painter;
    CPaintManagerUI& manager;
};

}  // namespace korvane::toolkit
