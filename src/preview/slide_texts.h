#pragma once

#include <string>

#include "preview/office_zip.h"

namespace korvane::preview {

// How many slides a presentation's preview shows.
inline constexpr std::size_t kShownSlides = 20;

// The text frames of a presentation's first kShownSlides slides (Office Open
// XML or OpenDocument), one line each, its paragraphs joined by spaces.
// False when the presentation holds no slides it can read.
bool SlideTexts(const OfficeZip& presentation, std::string& text);

}  // namespace korvane::preview
