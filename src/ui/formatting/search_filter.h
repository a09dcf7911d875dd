#pragma once

#include <string>
#include <string_view>

namespace korvane::ui {

// Turns the file-type page's wildcard list ("*.jpg|*.jpeg") into the filter
// text the engines' listing by type takes: "*" becomes "." (dropped after a
// backslash) and the characters .^$+?{}[] are escaped with a backslash.
std::string WildcardToFilter(std::string_view wildcards);

}  // namespace korvane::ui
