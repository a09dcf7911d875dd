#pragma once

#include <memory>
#include <optional>
#include <string>

#include "ui/toolkit/window.h"

namespace korvane::ui {

// Asks where found files are to be recovered to. Tests answer instead of
// a person.
class RecoveryFolderDialog {
public:
    virtual ~RecoveryFolderDialog() = default;
    // An existing folder; nothing when the user cancelled.
    virtual std::optional<std::string> Choose(toolkit::WindowImplBase& owner) = 0;
};

// The desktop's folder dialog, through Qt.
std::unique_ptr<RecoveryFolderDialog> MakeSystemRecoveryFolderDialog();

}  // namespace korvane::ui
