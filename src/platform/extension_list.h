#pragma once

#include <string_view>

namespace korvane::platform {

// Whether a list of "*.ext" (or ".ext") entries separated by "|" holds the
// extension whole, without regard to ASCII case: "jpg" is in "*.bmp|*.jpg",
// "jp" is not.
bool InExtensionList(std::string_view extension, std::string_view list);

}  // namespace korvane::platform
