#pragma once

// Toolkit-internal: the Qt widget of a window.

#include <QPainterPath>
#include <QRegion>
#include <QWidget>

#include <memory>

#include "ui/toolkit/window.h"

namespace korvane::toolkit {

class AccessibleControls;

// The Qt widget of a window: draws the controls and turns Qt's input into
// the toolkit's events and messages. With an outer margin the widget is
// larger than the window: the window's client area sits inside the margin,
// which shows the outer picture.
class HostWidget : public QWidget {
public:
    HostWidget(WindowImplBase* window, QWidget* parent, Qt::WindowFlags flags);
    ~HostWidget() override;

    // The window object is going away or has closed: handle nothing more.
    void Detach() { window_ = nullptr; }
    // The window's controls, or nullptr once it is detached.
    CPaintManagerUI* Manager() const { return window_ != nullptr ? &window_->m_pm : nullptr; }
    // What assistive tools see of the controls.
    AccessibleControls& Accessible() const { return *accessible_; }

    // The margin as it applies now: none while maximised or full-screen.
    Rect Margin() const { return isMaximized() || isFullScreen() ? Rect{} : margin_; }
    void SetMargin(const Rect& margin) { margin_ = margin; }
    const Rect& RequestedMargin() const { return margin_; }
    void SetPicture(Picture picture, Point origin);
    const Picture& GetPicture() const { return picture_; }
    QSize ClientSize() const;
    // Client coordinates of a point of the widget, and back.
    Point ToClient(QPointF point) const;
    QPointF FromClient(Point point) const;
    // The outline of the client area when the layout asks for round
    // corners and the window is not maximised; empty otherwise.
    QPainterPath ClientOutline() const;
    // The client area's shape in whole pixels (the outline's, or the
    // rectangle).
    QRegion ClientShape() const;

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent*) override;
    void moveEvent(QMoveEvent*) override;
    void changeEvent(QEvent* event) override;
    void showEvent(QShowEvent*) override;
    void hideEvent(QHideEvent*) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void leaveEvent(QEvent*) override;
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    // Hands the press's move or resize to the window system; false when it
    // cannot take it.
    bool StartSystemMoveOrResize();
    // Hands the mouse over an open pop-up's parent pop-up to that one;
    // true when the event is dealt with.
    bool RoutePopupMouse(QMouseEvent* event);
    void SendSize();
    void UpdateMask();
    void UpdateCursor(WindowImplBase::HitTest hit);

    WindowImplBase* window_;
    WindowImplBase::HitTest frameAction_ = WindowImplBase::HitTest::Client;
    QPoint pressGlobal_;
    QRect pressGeometry_;
    Rect margin_;
    Picture picture_;
    Point pictureOrigin_;
    std::unique_ptr<AccessibleControls> accessible_;
};

// The window-system side of a window's paint manager: the widget draws,
// repaints are asked for from any thread.
std::unique_ptr<CPaintManagerUI::Host> MakePaintManagerHost(HostWidget* widget);

}  // namespace korvane::toolkit
