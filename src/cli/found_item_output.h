#pragma once

#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

#include "app/found_item.h"

namespace korvane::cli {

using app::FoundItem;

// The JSON object of an item: name, path, size, sourceKind, state,
// isDirectory, fsId, entrySector, modified, created (UTC, ISO 8601, null
// when unknown).
nlohmann::ordered_json ItemJson(const FoundItem& found);

// The tab-separated line of an item: kind, state, size, modified, created,
// folder path, name; the path and name as VisibleText.
std::string ItemLine(const FoundItem& found);

// Text from the scanned media made safe for a terminal: control characters
// (C0, DEL and C1) are shown as escapes ("\n", "\t", "\r", "\x1b",
// "\x9b"), so that a name can neither send the terminal commands nor forge
// rows and columns; bytes that form no UTF-8 character show as U+FFFD.
// Backslashes stay as they are: they separate the folders of a path.
std::string VisibleText(std::string_view text);

}  // namespace korvane::cli
