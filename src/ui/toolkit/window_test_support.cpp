// Test and review support: a window drawn into a file, and mouse and keys
// sent to it as if the user used them.

#include <QCoreApplication>
#include <QImage>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWheelEvent>

#include "ui/toolkit/host_widget.h"

namespace korvane::toolkit {
namespace {

// Sends one mouse event as Qt would deliver it.
void SendMouse(QWidget* widget, QEvent::Type type, QPointF local, QPointF global, Qt::MouseButton button,
               Qt::MouseButtons buttons) {
    QMouseEvent event(type, local, global, button, buttons, Qt::NoModifier);
    QCoreApplication::sendEvent(widget, &event);
}

}  // namespace

bool WindowImplBase::RenderToPng(const std::string& path) {
    if (widget_ == nullptr) return false;
    Layout();
    // Drawn over nothing, so that the picture keeps what is translucent
    // (the shadow, the cut corners) as it is.
    // At the screen's device pixels per pixel, as the window shows.
    const qreal ratio = widget_->devicePixelRatioF();
    QImage picture(widget_->size() * ratio, QImage::Format_ARGB32_Premultiplied);
    picture.setDevicePixelRatio(ratio);
    picture.fill(Qt::transparent);
    widget_->render(&picture, QPoint(), QRegion(), QWidget::DrawChildren);
    return picture.save(QString::fromStdString(path), "PNG");
}

Picture WindowImplBase::Render() {
    Picture picture;
    if (widget_ == nullptr) return picture;
    Layout();
    const QImage image = widget_->grab().toImage().convertToFormat(QImage::Format_ARGB32);
    picture.width = image.width();
    picture.height = image.height();
    picture.pixels.reserve(static_cast<std::size_t>(picture.width) * static_cast<std::size_t>(picture.height));
    for (int y = 0; y < image.height(); ++y) {
        const auto* row = reinterpret_cast<const std::uint32_t*>(image.constScanLine(y));
        picture.pixels.insert(picture.pixels.end(), row, row + image.width());
    }
    return picture;
}

void WindowImplBase::SimulateMouseMove(Point point) {
    if (widget_ == nullptr) return;
    const QPointF local = widget_->FromClient(point);
    SendMouse(widget_, QEvent::MouseMove, local, widget_->mapToGlobal(local), Qt::NoButton, Qt::NoButton);
}

void WindowImplBase::SimulateClick(Point point) {
    if (widget_ == nullptr) return;
    Layout();
    SimulateMouseMove(point);
    // Each step may close the window.
    if (widget_ == nullptr) return;
    const QPointF local = widget_->FromClient(point);
    const QPointF global = widget_->mapToGlobal(local);
    SendMouse(widget_, QEvent::MouseButtonPress, local, global, Qt::LeftButton, Qt::LeftButton);
    if (widget_ != nullptr) SendMouse(widget_, QEvent::MouseButtonRelease, local, global, Qt::LeftButton, Qt::NoButton);
}

void WindowImplBase::SimulateDoubleClick(Point point) {
    SimulateClick(point);
    if (widget_ == nullptr) return;
    const QPointF local = widget_->FromClient(point);
    const QPointF global = widget_->mapToGlobal(local);
    SendMouse(widget_, QEvent::MouseButtonDblClick, local, global, Qt::LeftButton, Qt::LeftButton);
    if (widget_ != nullptr) SendMouse(widget_, QEvent::MouseButtonRelease, local, global, Qt::LeftButton, Qt::NoButton);
}

void WindowImplBase::SimulateKey(WParam key) { SendMessage(WM_KEYDOWN, key, 0); }

void WindowImplBase::SimulateWheel(Point point, Point angle, Point pixels) {
    if (widget_ == nullptr) return;
    Layout();
    const QPointF local = widget_->FromClient(point);
    QWheelEvent event(local, widget_->mapToGlobal(local), QPoint(pixels.x, pixels.y), QPoint(angle.x, angle.y),
                      Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(widget_, &event);
}

void WindowImplBase::SimulateBackTab() {
    if (widget_ == nullptr) return;
    QKeyEvent event(QEvent::KeyPress, Qt::Key_Backtab, Qt::ShiftModifier);
    QCoreApplication::sendEvent(widget_, &event);
}

void WindowImplBase::SimulateDrag(Point from, Point to) {
    if (widget_ == nullptr) return;
    Layout();
    // Global positions are taken before the window moves, as the mouse
    // itself does not move with the window.
    const QPointF start = widget_->FromClient(from);
    const QPointF end = widget_->FromClient(to);
    const QPointF globalStart = widget_->mapToGlobal(start);
    const QPointF globalEnd = globalStart + (end - start);
    SendMouse(widget_, QEvent::MouseButtonPress, start, globalStart, Qt::LeftButton, Qt::LeftButton);
    if (widget_ != nullptr) SendMouse(widget_, QEvent::MouseMove, end, globalEnd, Qt::NoButton, Qt::LeftButton);
    if (widget_ != nullptr) SendMouse(widget_, QEvent::MouseButtonRelease, end, globalEnd, Qt::LeftButton, Qt::NoButton);
}

bool WindowImplBase::ClickControl(std::string_view name) {
    Layout();
    CControlUI* control = m_pm.FindControl(name);
    if (control == nullptr || !control->IsVisible()) return false;
    const Rect& pos = control->GetPos();
    SimulateClick({(pos.left + pos.right) / 2, (pos.top + pos.bottom) / 2});
    return true;
}

}  // namespace korvane::toolkit
