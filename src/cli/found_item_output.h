#pragma once

#include <nlohmann/json.hpp>
#include <string>

#include "app/found_item.h"
#include "cli/visible_text.h"

namespace korvane::cli {

using app::FoundItem;

// An item's state as printed: "live" for a file the volume still holds,
// otherwise the content check's 0 or 1.
std::string StateText(const FoundItem& found);

// The JSON object of an item: name, path, size, sourceKind, state (0, 1 or
// "live"), isDirectory, fsId, entrySector, modified, created (UTC, ISO 8601,
// null when unknown).
nlohmann::ordered_json ItemJson(const FoundItem& found);

// The tab-separated line of an item: kind, state, size, modified, created,
// folder path, name; the path and name as VisibleText.
std::string ItemLine(const FoundItem& found);

}  // namespace korvane::cli
