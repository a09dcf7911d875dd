#pragma once

#include <memory>
#include <optional>
#include <string>

#include "ui/toolkit/window.h"

namespace korvane::ui {

// The system's file dialogs of the media page: choosing an image file to
// load, and the file an image is saved to. Tests answer them instead of a
// person.
class ImageFileDialogs {
public:
    virtual ~ImageFileDialogs() = default;
    // An existing file; nothing when the user cancelled.
    virtual std::optional<std::string> OpenImage(toolkit::WindowImplBase& owner) = 0;
    // Where to save an image, offering defaultName (".img" added when the
    // user types no extension); replacing a file is confirmed in the
    // dialog. Nothing when the user cancelled.
    virtual std::optional<std::string> SaveImage(toolkit::WindowImplBase& owner,
                                                 const std::string& defaultName) = 0;
};

// The dialogs of the desktop, through Qt.
std::unique_ptr<ImageFileDialogs> MakeSystemImageFileDialogs();

}  // namespace korvane::ui
