#pragma once

#include <nlohmann/json.hpp>
#include <string>

#include "results/scan_item.h"

namespace korvane::cli {

// A found item as korvane-cli prints it, with its folder path inside the
// volume (each folder followed by "\", as the engines compose it).
struct FoundItem {
    results::ScanItem item{};
    std::string path;
};

// The JSON object of an item: name, path, size, sourceKind, state,
// isDirectory, fsId, entrySector, modified, created (UTC, ISO 8601, null
// when unknown).
nlohmann::ordered_json ItemJson(const FoundItem& found);

// The tab-separated line of an item: kind, state, size, modified, created,
// folder path, name.
std::string ItemLine(const FoundItem& found);

}  // namespace korvane::cli
