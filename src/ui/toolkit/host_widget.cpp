// The Qt side of a window: its widget draws the controls and translates
// Qt's events into the toolkit's messages and control events.

#include "ui/toolkit/host_widget.h"

#include <QEvent>
#include <QGuiApplication>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QThread>
#include <QToolTip>
#include <QWindow>

#include "ui/toolkit/accessible_window.h"
#include "ui/toolkit/message_queue.h"
#include "ui/toolkit/paint_context_impl.h"
#include "ui/toolkit/window_host.h"

namespace korvane::toolkit {
namespace {

// Maps a Qt key to the toolkit's key code for WM_KEYDOWN; 0 means the key has no code and
// keyPressEvent drops it, as with F1 or a punctuation key.
WParam KeyCode(int qtKey) {
    switch (qtKey) {
        case Qt::Key_Return:
        case Qt::Key_Enter: return VK_RETURN;
        case Qt::Key_Escape: return VK_ESCAPE;
        case Qt::Key_Tab: return VK_TAB;
        case Qt::Key_Backspace: return VK_BACK;
        case Qt::Key_Space: return VK_SPACE;
        case Qt::Key_PageUp: return VK_PRIOR;
        case Qt::Key_PageDown: return VK_NEXT;
        case Qt::Key_End: return VK_END;
        case Qt::Key_Home: return VK_HOME;
        case Qt::Key_Left: return VK_LEFT;
        case Qt::Key_Up: return VK_UP;
        case Qt::Key_Right: return VK_RIGHT;
        case Qt::Key_Down: return VK_DOWN;
        case Qt::Key_Delete: return VK_DELETE;
        case Qt::Key_F4: return VK_F4;
        default:
            // Qt's codes for A to Z and 0 to 9 are their uppercase ASCII values and are passed on
            // unchanged, so Qt::Key_A arrives as 0x41.
            if ((qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z) || (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9)) {
                return static_cast<WParam>(qtKey);
            }
            return 0;
    }
}

// The paint manager's view of its widget: repaints, thread checks and accessibility notices all go
// through here.
class WidgetHost : public CPaintManagerUI::Host {
public:
    explicit WidgetHost(HostWidget* widget) : widget_(widget) {}
    QWidget* Widget() override { return widget_; }
    // Does nothing once the widget is gone, since the QPointer then reads as null.
    void RequestRepaint() override {
        if (widget_ == nullptr) return;
        if (IsWindowThread()) {
            widget_->update();
        } else {
            // Off the window's thread, the update is queued to the widget's own thread, where Qt
            // widgets must be touched.
            QMetaObject::invokeMethod(widget_, [widget = widget_] { widget->update(); }, Qt::QueuedConnection);
        }
    }
    bool IsWindowThread() const override { return QThread::currentThread() == widget_->thread(); }
    void FocusMoved(CControlUI* control) override {
        if (widget_ != nullptr) widget_->Accessible().AnnounceFocus(control);
    }
    void ControlGone(CControlUI* control) override {
        if (widget_ != nullptr) widget_->Accessible().Forget(control);
    }

private:
    // A QPointer, so a host that outlives its widget sees null instead of a dangling pointer.
    QPointer<HostWidget> widget_;
};

}  // namespace

HostWidget::HostWidget(WindowImplBase* window, QWidget* parent, Qt::WindowFlags flags)
    : QWidget(parent, flags), window_(window), accessible_(std::make_unique<AccessibleControls>(this)) {
    InstallAccessibleFactory();
    // Mouse tracking delivers moves with no button pressed, which hover and the resize cursors
    // need; strong focus lets the widget take the keyboard; the opaque-paint attribute tells Qt
    // not to erase the background, because paintEvent fills the client area itself.
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_OpaquePaintEvent);
}

HostWidget::~HostWidget() {
    // Deleted with the widget of its owner window: the window closes.
    if (WindowImplBase* window = window_) {
        // window_ is cleared before WidgetDestroyed runs, so any handler reached during the
        // teardown finds null and returns early.
        window_ = nullptr;
        window->WidgetDestroyed();
    }
}

// Keeps the outer picture and its offset within the client area, then repaints so paintEvent draws
// it under a translucent window.
void HostWidget::SetPicture(Picture picture, Point origin) {
    picture_ = std::move(picture);
    pictureOrigin_ = origin;
    update();
}

// The widget's size minus its margin, never negative: a widget 300 wide with left and right
// margins of 10 has a client area 280 wide.
QSize HostWidget::ClientSize() const {
    const Rect margin = Margin();
    return {std::max(0, width() - margin.left - margin.right), std::max(0, height() - margin.top - margin.bottom)};
}

// Widget coordinates become client coordinates by subtracting the left and top margin; FromClient
// adds them back.
Point HostWidget::ToClient(QPointF point) const {
    const Rect margin = Margin();
    return {point.toPoint().x() - margin.left, point.toPoint().y() - margin.top};
}

QPointF HostWidget::FromClient(Point point) const {
    const Rect margin = Margin();
    return QPointF(point.x + margin.left, point.y + margin.top);
}

QPainterPath HostWidget::ClientOutline() const {
    QPainterPath path;
    const Size corner = window_ != nullptr ? window_->m_pm.GetRoundCorner() : Size{};
    // An empty path means square corners: either no round-corner size is set or the window is
    // maximised.
    if ((corner.cx <= 0 && corner.cy <= 0) || isMaximized()) return path;
    path.addRoundedRect(QRectF(QPointF(0, 0), QSizeF(ClientSize())), corner.cx, corner.cy);
    return path;
}

QRegion HostWidget::ClientShape() const {
    const QPainterPath outline = ClientOutline();
    if (outline.isEmpty()) return QRegion(QRect(QPoint(0, 0), ClientSize()));
    // The rounded outline becomes a polygon region, each pixel in or out, which setMask needs.
    return QRegion(outline.toFillPolygon().toPolygon());
}

bool HostWidget::event(QEvent* event) {
    // Queued toolkit messages are dispatched here on the widget's thread; they are consumed even
    // when the window is gone.
    if (event->type() == MessageEvent::TypeId()) {
        if (window_ != nullptr) {
            const auto* message = static_cast<MessageEvent*>(event);
            window_->Dispatch(message->message, message->wParam, message->lParam);
        }
        return true;
    }
    if (event->type() == QEvent::ToolTip && window_ != nullptr) {
        const auto* help = static_cast<QHelpEvent*>(event);
        // The tip belongs to the control under the pointer when Qt asks; with no control or an
        // empty tip, any shown tip is hidden.
        CControlUI* control = window_->m_pm.FindControl(ToClient(help->pos()));
        const std::string tip = control != nullptr ? control->GetToolTip() : std::string();
        if (tip.empty()) QToolTip::hideText();
        else QToolTip::showText(help->globalPos(), QString::fromStdString(tip), this);
        return true;
    }
    // Tab and Backtab must reach keyPressEvent instead of moving Qt's focus.
    if (event->type() == QEvent::KeyPress) {
        keyPressEvent(static_cast<QKeyEvent*>(event));
        return true;
    }
    if ((event->type() == QEvent::WindowActivate || event->type() == QEvent::WindowDeactivate) &&
        window_ != nullptr) {
        // Activation is reported as WM_ACTIVATE and still passed to QWidget, so Qt's own handling
        // runs as well.
        window_->Dispatch(WM_ACTIVATE, event->type() == QEvent::WindowActivate ? WA_ACTIVE : WA_INACTIVE, 0);
    }
    return QWidget::event(event);
}

void HostWidget::paintEvent(QPaintEvent* event) {
    if (window_ == nullptr) return;
    QPainter painter(this);
    const Rect margin = Margin();
    // A translucent window starts each paint from fully transparent pixels: Source mode writes the
    // transparency instead of blending it, and normal blending is then restored.
    const bool translucent = testAttribute(Qt::WA_TranslucentBackground);
    if (translucent) {
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        painter.fillRect(rect(), Qt::transparent);
        painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    }
    painter.save();
    // Controls paint in client coordinates, so the painter is shifted by the margin and the dirty
    // rectangle is shifted back.
    painter.translate(margin.left, margin.top);
    const QSize client = ClientSize();
    painter.fillRect(QRect(QPoint(0, 0), client), palette().window());
    // The layout is brought up to date with the current client size before anything is painted, so
    // positions match this frame.
    window_->m_pm.UpdateLayout({client.width(), client.height()});
    {
        // The paint context lives only in this block, so it is done before the painter is restored
        // and the corners are cut.
        PaintContext::Impl impl{painter, window_->m_pm};
        PaintContext context(impl);
        const QRect dirty = event->rect().translated(-margin.left, -margin.top);
        // QRect's right and bottom are inclusive and Rect's are not: a dirty QRect at 0,0 sized
        // 100 by 50 has right() 99 and becomes {0, 0, 100, 50}.
        window_->m_pm.Paint(context, {dirty.left(), dirty.top(), dirty.right() + 1, dirty.bottom() + 1});
    }
    painter.restore();
    if (!translucent) return;
    // A translucent window has no mask: its round corners are cut here,
    // smoothly, and the outer picture goes under what is left.
    const QPainterPath outline = ClientOutline();
    if (!outline.isEmpty()) {
        QPainterPath corners;
        corners.addRect(QRectF(QPointF(0, 0), QSizeF(client)));
        // The corners are the client rectangle minus the rounded outline, moved into widget
        // coordinates.
        corners = corners.subtracted(outline).translated(margin.left, margin.top);
        painter.setRenderHint(QPainter::Antialiasing);
        // DestinationOut with an opaque brush erases those pixels, and antialiasing leaves the cut
        // edge partly transparent.
        painter.setCompositionMode(QPainter::CompositionMode_DestinationOut);
        painter.fillPath(corners, Qt::black);
    }
    if (margin != Rect{} && !picture_.pixels.empty()) {
        // Wraps the picture's premultiplied ARGB pixels, 4 bytes each in rows of width*4, for this
        // one draw.
        const QImage picture(reinterpret_cast<const uchar*>(picture_.pixels.data()), picture_.width,
                             picture_.height, picture_.width * 4, QImage::Format_ARGB32_Premultiplied);
        // DestinationOver puts the picture beneath what is already drawn, so it shows only where
        // the window is transparent: the margin and the cut corners.
        painter.setCompositionMode(QPainter::CompositionMode_DestinationOver);
        painter.drawImage(QPoint(margin.left + pictureOrigin_.x, margin.top + pictureOrigin_.y), picture);
    }
}

// A resize invalidates the layout, fits the mask to the new size and tells the window its new
// client size.
void HostWidget::resizeEvent(QResizeEvent*) {
    if (window_ == nullptr) return;
    window_->m_pm.NeedUpdate();
    UpdateMask();
    SendSize();
}

void HostWidget::moveEvent(QMoveEvent*) {
    if (window_ == nullptr) return;
    // WM_MOVE carries the screen position of the client area's top-left, not the widget's, packed
    // into the lParam.
    const QPoint topLeft = mapToGlobal(FromClient({0, 0}).toPoint());
    window_->Dispatch(WM_MOVE, 0, MakeLParam(topLeft.x(), topLeft.y()));
}

void HostWidget::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    // Minimising resizes nothing; maximising changes the margin.
    if (event->type() == QEvent::WindowStateChange && window_ != nullptr) {
        // Maximising or restoring changes the margin and the corners, so the layout, mask and size
        // are redone.
        window_->m_pm.NeedUpdate();
        UpdateMask();
        SendSize();
    }
}

void HostWidget::showEvent(QShowEvent*) {
    if (window_ != nullptr) window_->Dispatch(WM_SHOWWINDOW, 1, 0);
}

void HostWidget::hideEvent(QHideEvent*) {
    if (window_ != nullptr) window_->Dispatch(WM_SHOWWINDOW, 0, 0);
}

// While pop-ups are open Qt gives the topmost one all of the mouse. What
// happens over a pop-up below it (the menu of an open sub-menu) belongs to
// that one; a press outside them all closes the topmost.
// (The margin around a pop-up, its shadow, is not part of it.)
bool HostWidget::RoutePopupMouse(QMouseEvent* event) {
    const auto clientArea = [](const HostWidget& widget) {
        return QRect(widget.FromClient({0, 0}).toPoint(), widget.ClientSize());
    };
    // Non-popups, and events inside this popup's own client area, take the normal path.
    if (windowType() != Qt::Popup || clientArea(*this).contains(event->position().toPoint())) return false;
    const QPointF global = event->globalPosition();
    // Walks the chain of parent popups, nearest first; the first HostWidget whose client area
    // holds the point gets the event in its own coordinates, and other popups are passed over.
    for (QWidget* below = parentWidget(); below != nullptr && below->windowType() == Qt::Popup;
         below = below->parentWidget()) {
        auto* host = dynamic_cast<HostWidget*>(below);
        const QPointF local = below->mapFromGlobal(global);
        if (host == nullptr || !clientArea(*host).contains(local.toPoint())) continue;
        QMouseEvent forwarded(event->type(), local, global, event->button(), event->buttons(), event->modifiers());
        if (event->type() == QEvent::MouseButtonPress) host->mousePressEvent(&forwarded);
        else if (event->type() == QEvent::MouseButtonRelease) host->mouseReleaseEvent(&forwarded);
        else if (event->type() == QEvent::MouseMove) host->mouseMoveEvent(&forwarded);
        return true;
    }
    // A move or release outside every popup falls through to the normal handling; only a press
    // closes this popup, through the same close command the system's close uses.
    if (event->type() != QEvent::MouseButtonPress) return false;
    if (window_ != nullptr) window_->SendMessage(WM_SYSCOMMAND, SC_CLOSE);
    return true;
}

void HostWidget::mousePressEvent(QMouseEvent* event) {
    if (window_ == nullptr || RoutePopupMouse(event)) return;
    const Point point = ToClient(event->position());
    // Right presses go to the controls with the second argument true; buttons other than left and
    // right are ignored.
    if (event->button() == Qt::RightButton) {
        window_->m_pm.OnButtonDown(point, true);
        return;
    }
    if (event->button() != Qt::LeftButton) return;
    // The hit test decides whether a left press drags the frame or goes to the controls.
    frameAction_ = window_->OnNcHitTest(point);
    if (frameAction_ != WindowImplBase::HitTest::Client) {
        if (StartSystemMoveOrResize()) {
            // When the window manager took the move or resize, frameAction_ is reset, so later
            // mouse moves do not also move the widget.
            frameAction_ = WindowImplBase::HitTest::Client;
            return;
        }
        // Otherwise the press position and geometry are kept as the base that mouseMoveEvent adds
        // the pointer's travel to.
        pressGlobal_ = event->globalPosition().toPoint();
        pressGeometry_ = geometry();
        return;
    }
    window_->m_pm.OnButtonDown(point);
}

// The window manager moves and resizes a window best: it snaps and tiles
// it, and under Wayland it is the only one that can place a window at all.
// Where it will not (offscreen, old X window managers) the widget moves
// itself.
bool HostWidget::StartSystemMoveOrResize() {
    using HitTest = WindowImplBase::HitTest;
    QWindow* window = windowHandle();
    if (window == nullptr) return false;
    // startSystemMove and startSystemResize return false where the platform cannot do the job, and
    // the widget then moves itself.
    if (frameAction_ == HitTest::Caption) return window->startSystemMove();
    Qt::Edges edges;
    // Corners combine two edges: TopLeft gives LeftEdge and TopEdge.
    if (frameAction_ == HitTest::Left || frameAction_ == HitTest::TopLeft || frameAction_ == HitTest::BottomLeft)
        edges |= Qt::LeftEdge;
    if (frameAction_ == HitTest::Right || frameAction_ == HitTest::TopRight || frameAction_ == HitTest::BottomRight)
        edges |= Qt::RightEdge;
    if (frameAction_ == HitTest::Top || frameAction_ == HitTest::TopLeft || frameAction_ == HitTest::TopRight)
        edges |= Qt::TopEdge;
    if (frameAction_ == HitTest::Bottom || frameAction_ == HitTest::BottomLeft || frameAction_ == HitTest::BottomRight)
        edges |= Qt::BottomEdge;
    return window->startSystemResize(edges);
}

void HostWidget::mouseDoubleClickEvent(QMouseEvent* event) {
    if (window_ == nullptr || event->button() != Qt::LeftButton) return;
    const Point point = ToClient(event->position());
    if (window_->OnNcHitTest(point) == WindowImplBase::HitTest::Caption) {
        // A sizable window maximises and restores from its caption.
        const Rect& box = window_->m_pm.GetSizeBox();
        // A window counts as sizable when any edge of its size box is above zero; otherwise the
        // caption double click does nothing and is not passed to the controls either.
        if (box.left > 0 || box.top > 0 || box.right > 0 || box.bottom > 0) {
            window_->SendMessage(WM_SYSCOMMAND, window_->IsMaximized() ? SC_RESTORE : SC_MAXIMIZE);
        }
        return;
    }
    window_->m_pm.OnDoubleClick(point);
}

void HostWidget::mouseMoveEvent(QMouseEvent* event) {
    if (window_ == nullptr || RoutePopupMouse(event)) return;
    const QPoint global = event->globalPosition().toPoint();
    const QPoint delta = global - pressGlobal_;
    using HitTest = WindowImplBase::HitTest;
    // A left drag that began on the frame moves or resizes the widget from the geometry recorded
    // at the press.
    if ((event->buttons() & Qt::LeftButton) != 0 && frameAction_ != HitTest::Client) {
        if (frameAction_ == HitTest::Caption) {
            // The window keeps its offset to the pointer: a press at screen 500,300 on a window at
            // 400,250, then a move to 520,310, puts the window at 420,260.
            move(pressGeometry_.topLeft() + delta);
            return;
        }
        QRect geometry = pressGeometry_;
        const QSize minimum = minimumSize();
        if (frameAction_ == HitTest::Left || frameAction_ == HitTest::TopLeft || frameAction_ == HitTest::BottomLeft) {
            // The left and top edges are clamped to keep the minimum size: with left 100, right
            // 499 and a minimum width of 200, left stops at 299; right and bottom are left to
            // setGeometry, which keeps Qt's minimum size.
            geometry.setLeft(std::min(geometry.left() + delta.x(), geometry.right() - minimum.width()));
        }
        if (frameAction_ == HitTest::Right || frameAction_ == HitTest::TopRight || frameAction_ == HitTest::BottomRight) {
            geometry.setRight(geometry.right() + delta.x());
        }
        if (frameAction_ == HitTest::Top || frameAction_ == HitTest::TopLeft || frameAction_ == HitTest::TopRight) {
            geometry.setTop(std::min(geometry.top() + delta.y(), geometry.bottom() - minimum.height()));
        }
        if (frameAction_ == HitTest::Bottom || frameAction_ == HitTest::BottomLeft || frameAction_ == HitTest::BottomRight) {
            geometry.setBottom(geometry.bottom() + delta.y());
        }
        setGeometry(geometry);
        return;
    }
    const Point point = ToClient(event->position());
    // Hovering sets the resize cursor for the hit area, then the controls get the point and the
    // pressed buttons as a 16-bit mask.
    UpdateCursor(window_->OnNcHitTest(point));
    window_->m_pm.OnMouseMove(point, static_cast<std::uint16_t>(event->buttons()));
}

void HostWidget::mouseReleaseEvent(QMouseEvent* event) {
    if (window_ == nullptr || RoutePopupMouse(event) || event->button() != Qt::LeftButton) return;
    // This release ends a drag the widget drove itself, so it goes to the window as
    // WM_EXITSIZEMOVE instead of to the controls.
    if (frameAction_ != WindowImplBase::HitTest::Client) {
        frameAction_ = WindowImplBase::HitTest::Client;
        window_->Dispatch(WM_EXITSIZEMOVE, 0, 0);
        return;
    }
    window_->m_pm.OnButtonUp(ToClient(event->position()));
}

void HostWidget::wheelEvent(QWheelEvent* event) {
    if (window_ == nullptr) return;
    // Both deltas are passed on: angleDelta in eighths of a degree, 120 for one notch of a common
    // wheel, and pixelDelta, which is often zero for a plain mouse wheel.
    const QPoint angle = event->angleDelta();
    const QPoint pixels = event->pixelDelta();
    window_->m_pm.OnWheel(ToClient(event->position()), {angle.x(), angle.y()}, {pixels.x(), pixels.y()});
}

void HostWidget::leaveEvent(QEvent*) {
    if (window_ != nullptr) window_->m_pm.OnMouseLeave();
}

void HostWidget::keyPressEvent(QKeyEvent* event) {
    if (window_ == nullptr) return;
    WParam key = KeyCode(event->key());
    // Shift+Tab arrives as Backtab and moves the focus to the previous tab stop directly, without
    // a message.
    if (event->key() == Qt::Key_Backtab) {
        window_->m_pm.SetNextTabControl(false);
        return;
    }
    // Known keys, Tab among them as VK_TAB, go through SendMessage as WM_KEYDOWN with the
    // toolkit's key code.
    if (key != 0) window_->SendMessage(WM_KEYDOWN, key, 0);
}

void HostWidget::closeEvent(QCloseEvent* event) {
    // The system's close goes the way of the close command; the window
    // decides.
    event->ignore();
    if (window_ != nullptr) window_->SendMessage(WM_SYSCOMMAND, SC_CLOSE);
}

void HostWidget::SendSize() {
    const QSize client = ClientSize();
    // Minimised is checked first, since a window minimised from maximised reports both states.
    const WParam state = isMinimized() ? SIZE_MINIMIZED : isMaximized() ? SIZE_MAXIMIZED : SIZE_RESTORED;
    window_->Dispatch(WM_SIZE, state, MakeLParam(client.width(), client.height()));
}

// Round corners come from a window mask (a pixel is in or out), unless the
// window is translucent (then the painting cuts the corners smoothly). The
// offscreen platform (tests, renders) has no window shapes.
void HostWidget::UpdateMask() {
    if (QGuiApplication::platformName() == QLatin1String("offscreen")) return;
    const QRegion shape = ClientShape();
    // The mask is set only on an opaque window whose shape differs from the full client rectangle,
    // which means round corners and not maximised; otherwise any old mask is cleared, so
    // maximising restores square edges.
    if (!testAttribute(Qt::WA_TranslucentBackground) && shape != QRegion(QRect(QPoint(0, 0), ClientSize()))) {
        setMask(shape);
    } else {
        clearMask();
    }
}

void HostWidget::UpdateCursor(WindowImplBase::HitTest hit) {
    using HitTest = WindowImplBase::HitTest;
    // Edges get the matching resize arrow and corners the diagonal ones; the client area, the
    // caption and any other area get the default cursor back.
    switch (hit) {
        case HitTest::Left:
        case HitTest::Right: setCursor(Qt::SizeHorCursor); break;
        case HitTest::Top:
        case HitTest::Bottom: setCursor(Qt::SizeVerCursor); break;
        case HitTest::TopLeft:
        case HitTest::BottomRight: setCursor(Qt::SizeFDiagCursor); break;
        case HitTest::TopRight:
        case HitTest::BottomLeft: setCursor(Qt::SizeBDiagCursor); break;
        default: unsetCursor(); break;
    }
}

std::unique_ptr<CPaintManagerUI::Host> MakePaintManagerHost(HostWidget* widget) {
    // The caller owns the returned host, which holds the widget only through a QPointer and does
    // not own it.
    return std::make_unique<WidgetHost>(widget);
}

}  // namespace korvane::toolkit
