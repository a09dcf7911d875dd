#pragma once

#include <string>
#include <string_view>

namespace korvane::cli {

// Text from the scanned media (names, paths, volume labels) made safe for a
// terminal: control characters (C0, DEL and C1) are shown as escapes ("\n",
// "\t", "\r", "\x1b", "\x9b"), so that a name can neither send the
// terminal commands nor forge rows and columns; bytes that form no UTF-8
// character show as U+FFFD.
// Backslashes stay as they are: they separate the folders of a path.
std::string VisibleText(std::string_view text);

}  // namespace korvane::cli
