#pragma once

namespace korvane::ui {

// What the media page is for: finding files, or copying a disk into an image.
enum class PageMode { kRecovery = 0, kImageCreation = 1 };

}  // namespace korvane::ui
