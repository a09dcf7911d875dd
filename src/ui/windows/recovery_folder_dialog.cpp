/*
 * Implements RecoveryFolderDialog with Qt's folder picker, parented to the owner's host widget
 * when the paint manager has one.
 */
#include "ui/windows/recovery_folder_dialog.h"

#include <QFileDialog>

#include "ui/toolkit/window_host.h"

namespace korvane::ui {
namespace {

class SystemRecoveryFolderDialog : public RecoveryFolderDialog {
public:
    std::optional<std::string> Choose(toolkit::WindowImplBase& owner) override {
        toolkit::CPaintManagerUI::Host* host = owner.GetPaintManager().GetHost();
        const QString folder = QFileDialog::getExistingDirectory(
            host != nullptr ? host->Widget() : nullptr, "Select location for recovery");
        // An empty result, which the picker gives on cancel, becomes nullopt.
        if (folder.isEmpty()) return std::nullopt;
        return folder.toStdString();
    }
};

}  // namespace

std::unique_ptr<RecoveryFolderDialog> MakeSystemRecoveryFolderDialog() {
    return std::make_unique<SystemRecoveryFolderDialog>();
}

}  // namespace korvane::ui
