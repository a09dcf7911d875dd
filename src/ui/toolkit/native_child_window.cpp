#include "ui/toolkit/native_child_window.h"

#include <QGuiApplication>
#include <QPointer>
#include <QWidget>

#include "ui/toolkit/qt_resources.h"
#include "ui/toolkit/window.h"
#include "ui/toolkit/window_host.h"

namespace korvane::toolkit {

struct NativeChildWindow::Impl {
    // Gone already when the window it lies in went first.
    QPointer<QWidget> widget;
};

NativeChildWindow::NativeChildWindow(WindowImplBase& window, const Rect& rect)
    : impl_(std::make_unique<Impl>()) {
    // Only X11 places a window of another program inside ours.
    if (QGuiApplication::platformName() != QLatin1String("xcb")) return;
    CPaintManagerUI::Host* host = window.GetPaintManager().GetHost();
    if (host == nullptr || host->Widget() == nullptr) return;
    auto* widget = new QWidget(host->Widget());
    impl_->widget = widget;
    widget->setAttribute(Qt::WA_NativeWindow);
    // The player paints it all; black until its first picture.
    widget->setAutoFillBackground(true);
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Window, Qt::black);
    widget->setPalette(palette);
    widget->setGeometry(ToQRect(rect));
    widget->show();
    id_ = static_cast<std::uint64_t>(widget->winId());
}

NativeChildWindow::~NativeChildWindow() { delete impl_->widget.data(); }

}  // namespace korvane::toolkit
