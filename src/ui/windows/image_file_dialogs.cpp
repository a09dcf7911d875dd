/*
 * Implements the image dialogs with Qt. Opening uses the static open-file dialog with the filter
 * list. Saving builds a save-mode dialog so it can add a default suffix and preselect the offered
 * name. Both give their dialog the widget behind the owner window's paint-manager host as parent,
 * or no parent when there is no host.
 */
#include "ui/windows/image_file_dialogs.h"

#include <QFileDialog>

#include "ui/toolkit/window_host.h"

namespace korvane::ui {
namespace {

// Images are plain sector copies, so the names other tools give them count
// too; the program's own come first.
const char* const kOpenFilters =
    "Image Files (*.img);;Raw Images (*.dd *.raw *.bin *.iso);;All Files (*)";
const char* const kSaveFilter = "Image Files (*.img)";

// Null when the paint manager has no host, in which case Qt shows the dialog as a top-level
// window.
QWidget* OwnerWidget(toolkit::WindowImplBase& owner) {
    toolkit::CPaintManagerUI::Host* host = owner.GetPaintManager().GetHost();
    return host != nullptr ? host->Widget() : nullptr;
}

class SystemImageFileDialogs : public ImageFileDialogs {
public:
    std::optional<std::string> OpenImage(toolkit::WindowImplBase& owner) override {
        const QString path = QFileDialog::getOpenFileName(OwnerWidget(owner), QString(), QString(),
                                                          QString::fromUtf8(kOpenFilters));
        // getOpenFileName returns an empty string when the user cancels, so an empty path becomes
        // nullopt.
        if (path.isEmpty()) return std::nullopt;
        return path.toStdString();
    }

    std::optional<std::string> SaveImage(toolkit::WindowImplBase& owner,
                                         const std::string& defaultName) override {
        QFileDialog dialog(OwnerWidget(owner));
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setFileMode(QFileDialog::AnyFile);
        dialog.setNameFilter(QString::fromUtf8(kSaveFilter));
        // Qt adds the suffix only when the typed name has none, so "scan" becomes "scan.img" while
        // "scan.raw" is kept.
        dialog.setDefaultSuffix("img");
        dialog.selectFile(QString::fromStdString(defaultName));
        if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
            return std::nullopt;
        return dialog.selectedFiles().front().toStdString();
    }
};

}  // namespace

std::unique_ptr<ImageFileDialogs> MakeSystemImageFileDialogs() {
    return std::make_unique<SystemImageFileDialogs>();
}

}  // namespace korvane::ui
