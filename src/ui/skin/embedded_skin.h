#pragma once

#include <cstddef>
#include <span>

namespace korvane::ui {

// The zip archive of the skin (layouts under "xml/", images at the top),
// built into the program.
std::span<const std::byte> EmbeddedSkin();

}  // namespace korvane::ui
