#pragma once

#include <cstdint>
#include <string>

namespace korvane::ui {

// A size as the windows show it: the size text in the current language's
// decimal separator ("14,90 GB" in German).
std::string ShownSize(std::uint64_t bytes);

}  // namespace korvane::ui
