// What the desktop shows of a window besides its content: its title (task
// switcher, task bar) and the program's icon.

#include <QGuiApplication>
#include <QIcon>
#include <QImage>

#include "ui/toolkit/host_widget.h"
#include "ui/toolkit/skin_archive.h"

namespace korvane::toolkit {

void WindowImplBase::SetWindowTitle(const std::string& title) {
    if (widget_ != nullptr)
        widget_->setWindowTitle(QString::fromStdString(title.empty() ? kProgramName : title));
}

std::string WindowImplBase::GetWindowTitle() const {
    return widget_ != nullptr ? widget_->windowTitle().toStdString() : std::string();
}

std::vector<Size> WindowImplBase::GetWindowIconSizes() const {
    std::vector<Size> sizes;
    if (widget_ == nullptr) return sizes;
    for (const QSize& size : widget_->windowIcon().availableSizes())
        sizes.push_back({size.width(), size.height()});
    return sizes;
}

// The first skin that has the icon gives it to every window of the
// program. Under Wayland the desktop finds the icon by the program's
// desktop-file name instead, so that is set too.
void WindowImplBase::UseProgramIcon(const SkinArchive& archive) {
    if (!QGuiApplication::windowIcon().isNull()) return;
    QIcon icon;
    for (const char* name : {kProgramIconFile, kProgramIconFile2x}) {
        const std::optional<std::string> bytes = archive.ReadFile(name);
        if (!bytes) continue;
        const QImage image = QImage::fromData(reinterpret_cast<const uchar*>(bytes->data()),
                                              static_cast<int>(bytes->size()), "PNG");
        if (!image.isNull()) icon.addPixmap(QPixmap::fromImage(image));
    }
    if (icon.isNull()) return;
    QGuiApplication::setWindowIcon(icon);
    if (QGuiApplication::desktopFileName().isEmpty())
        QGuiApplication::setDesktopFileName(QStringLiteral("korvane"));
}

}  // namespace korvane::toolkit
