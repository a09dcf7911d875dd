/*
 * Thin wrappers over Qt's desktop services. An address opens only when it parses as a valid,
 * absolute URL. A path is first made into a local file URL, and messages use a parentless
 * information box.
 */
#include "ui/toolkit/desktop_services.h"

#include <QDesktopServices>
#include <QMessageBox>
#include <QUrl>

namespace korvane::toolkit {

bool OpenExternalUrl(const std::string& address) {
    const QUrl url(QString::fromStdString(address));
    return url.isValid() && !url.isRelative() && QDesktopServices::openUrl(url);
}

bool OpenFolder(const std::string& path) {
    return QDesktopServices::openUrl(QUrl::fromLocalFile(QString::fromStdString(path)));
}

void ShowPlainMessage(const std::string& title, const std::string& text) {
    QMessageBox::information(nullptr, QString::fromStdString(title), QString::fromStdString(text));
}

}  // namespace korvane::toolkit
