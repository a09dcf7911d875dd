#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "ui/toolkit/geometry.h"

namespace korvane::toolkit {

// Readers for the attribute values of the layouts. Malformed values give
// zeros rather than failing: a layout never stops a window from opening.
bool ParseBool(std::string_view value);                // "true" (any case) or nonzero
int ParseInt(std::string_view value);                  // decimal, sign allowed
Rect ParseRect(std::string_view value);                // "l,t,r,b"
Size ParseSize(std::string_view value);                // "cx,cy"
Color ParseColor(std::string_view value);              // "#AARRGGBB", "#RRGGBB", "0x..."

// "name1=\"v1\" name2='v2'" as pairs, for style and default attribute lists
// and image descriptors.
std::vector<std::pair<std::string, std::string>> ParseAttributeList(std::string_view list);

// ASCII case-insensitive equality of class and attribute names.
bool EqualsNoCase(std::string_view left, std::string_view right);

}  // namespace korvane::toolkit
