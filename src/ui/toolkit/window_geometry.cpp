// Where a window is, its size and shape, and the outer margin around it.

#include <QGuiApplication>
#include <QScreen>

#include "ui/toolkit/host_widget.h"

namespace korvane::toolkit {

// Centres the client area, not the outer margin, over the parent's frame when the parent is
// visible, and otherwise over the primary screen's available area. Nothing happens before the
// window is created. Example: on an area of 0,0 1920x1040 with an 800x600 client, MoveWindow gets
// (560, 220).
void WindowImplBase::CenterWindow() {
    if (!created_) return;
    QRect area;
    if (parent_ != nullptr && parent_->widget_ != nullptr && parent_->widget_->isVisible()) {
        area = parent_->widget_->frameGeometry();
    } else if (QScreen* screen = QGuiApplication::primaryScreen()) {
        area = screen->availableGeometry();
    }
    const QSize size = widget_->ClientSize();
    MoveWindow(area.left() + (area.width() - size.width()) / 2, area.top() + (area.height() - size.height()) / 2);
}

// Gives the client rectangle in screen or parent coordinates: the widget's geometry, with right
// and bottom as left+width and top+height, deflated by the current margin. It is the inverse of
// what MoveWindow and ResizeClient add.
Rect WindowImplBase::GetWindowRect() const {
    if (widget_ == nullptr) return {};
    const QRect geometry = widget_->geometry();
    const Rect margin = widget_->Margin();
    return Rect{geometry.left(), geometry.top(), geometry.left() + geometry.width(), geometry.top() + geometry.height()}
        .Deflate(margin);
}

// (x, y) is where the client's top-left should land, so the widget is moved up and left by the
// margin. Example: with margin left 12 and top 8, MoveWindow(100, 50) puts the widget at (88, 42).
void WindowImplBase::MoveWindow(int x, int y) {
    if (widget_ == nullptr) return;
    const Rect margin = widget_->Margin();
    widget_->move(x - margin.left, y - margin.top);
}

// The margin is added so that cx by cy stays the client size. Layout runs even when there is no
// widget.
void WindowImplBase::ResizeClient(int cx, int cy) {
    if (widget_ != nullptr) {
        const Rect margin = widget_->Margin();
        widget_->resize(cx + margin.left + margin.right, cy + margin.top + margin.bottom);
    }
    Layout();
}

Size WindowImplBase::GetClientSize() const {
    if (widget_ == nullptr) return {};
    const QSize size = widget_->ClientSize();
    return {size.width(), size.height()};
}

Point WindowImplBase::ClientToScreen(Point client) const {
    if (widget_ == nullptr) return client;
    const QPoint screen = widget_->mapToGlobal(widget_->FromClient(client).toPoint());
    return {screen.x(), screen.y()};
}

// EnsureApplication comes first so the QGuiApplication screen queries have an application. The
// screen at the point is used, then the primary screen, then a 32768-pixel square at the origin.
Rect WindowImplBase::WorkAreaAt(Point screenPoint) {
    EnsureApplication();
    QScreen* screen = QGuiApplication::screenAt(QPoint(screenPoint.x, screenPoint.y));
    if (screen == nullptr) screen = QGuiApplication::primaryScreen();
    if (screen == nullptr) return {0, 0, 1 << 15, 1 << 15};
    const QRect area = screen->availableGeometry();
    return {area.left(), area.top(), area.left() + area.width(), area.top() + area.height()};
}

// Outside Wayland the screen's work area bounds a popup. Under Wayland the walk climbs past popup
// ancestors to the first non-popup window, or the topmost one, and uses that window's client
// rectangle.
Rect WindowImplBase::PopupAreaAt(Point screenPoint) const {
    if (!QGuiApplication::platformName().startsWith(QLatin1String("wayland"))) return WorkAreaAt(screenPoint);
    const WindowImplBase* owner = this;
    while (owner->parent_ != nullptr && owner->GetWindowStyle().popup) owner = owner->parent_;
    return owner->GetWindowRect();
}

// The paint manager's limits are client sizes, so the margin is added. Example: a minimum of
// 400x300 with a 10-pixel margin on each side becomes 420x320. A minimum applies if either side is
// positive; a maximum applies only if both are.
void WindowImplBase::ApplySizeLimits() {
    if (widget_ == nullptr) return;
    const Rect margin = widget_->Margin();
    const int extraWidth = margin.left + margin.right;
    const int extraHeight = margin.top + margin.bottom;
    const Size minimum = m_pm.GetMinInfo();
    if (minimum.cx > 0 || minimum.cy > 0) widget_->setMinimumSize(minimum.cx + extraWidth, minimum.cy + extraHeight);
    const Size maximum = m_pm.GetMaxInfo();
    if (maximum.cx > 0 && maximum.cy > 0) widget_->setMaximumSize(maximum.cx + extraWidth, maximum.cy + extraHeight);
}

// Each client row starts as the inverted span {width, 0}, so min and max can widen it. Each band
// widens the rows it covers; band rights are inclusive, hence +1. Example: a band over x 5..14 on
// row 3 gives {5, 15}. Rows no band reached are reset to the default span.
std::vector<RowSpan> WindowImplBase::GetShapeSpans() const {
    std::vector<RowSpan> spans;
    if (widget_ == nullptr) return spans;
    const QSize size = widget_->ClientSize();
    spans.assign(static_cast<std::size_t>(size.height()), RowSpan{size.width(), 0});
    for (const QRect& band : widget_->ClientShape()) {
        for (int y = std::max(band.top(), 0); y <= band.bottom() && y < size.height(); ++y) {
            RowSpan& span = spans[static_cast<std::size_t>(y)];
            span.left = std::min(span.left, band.left());
            span.right = std::max(span.right, band.right() + 1);
        }
    }
    for (RowSpan& span : spans) {
        if (span.IsEmpty()) span = RowSpan{};
    }
    return spans;
}

bool WindowImplBase::SetOuterMargin(const Rect& margin) {
    if (widget_ == nullptr || !TranslucentWindowsAvailable()) return false;
    // Translucency is chosen when the system's window is made.
    if (widget_->windowHandle() != nullptr && !widget_->testAttribute(Qt::WA_TranslucentBackground)) return false;
    const Rect before = GetWindowRect();
    widget_->setAttribute(Qt::WA_TranslucentBackground);
    widget_->SetMargin(margin);
    ApplySizeLimits();
    if (!widget_->isMaximized() && !widget_->isFullScreen()) {
        // Deflating by the negated margin grows the old client rectangle, so the client keeps its
        // place and size. Example: 100,100–900,700 with a 10-pixel margin becomes 90,90–910,710.
        const Rect after = before.Deflate({-margin.left, -margin.top, -margin.right, -margin.bottom});
        widget_->setGeometry(after.left, after.top, after.Width(), after.Height());
    }
    m_pm.NeedUpdate();
    return true;
}

Rect WindowImplBase::GetOuterMargin() const { return widget_ != nullptr ? widget_->RequestedMargin() : Rect{}; }

void WindowImplBase::SetOuterPicture(Picture picture, Point origin) {
    if (widget_ != nullptr) widget_->SetPicture(std::move(picture), origin);
}

const Picture& WindowImplBase::GetOuterPicture() const {
    // The static empty picture lets a reference be returned when there is no widget.
    static const Picture kNone;
    return widget_ != nullptr ? widget_->GetPicture() : kNone;
}

}  // namespace korvane::toolkit
