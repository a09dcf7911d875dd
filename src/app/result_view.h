#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "app/found_item.h"
#include "app/source_catalogue.h"

namespace korvane::app {

// The folder WalkTree shows the files in that no walk from the root meets.
inline constexpr std::string_view kUnreachedFolderName = "LostFolders";

// Which files a type listing takes: extensions without their dot ("jpg"),
// and "other" for the files of no category; empty: every category and the
// others.
std::string TypeFilterText(const std::vector<std::string>& types);

// What was found in the scanned sources of a catalogue, as lists of found
// items with their folder paths: by type across sources, and by folder.
// Used on the thread that owns the catalogue.
class ResultView {
public:
    explicit ResultView(SourceCatalogue& catalogue) : catalogue_(catalogue) {}

    // The files of the chosen types in these sources, sorted by name
    // together (sources without a scan add nothing).
    std::vector<FoundItem> ListByType(const std::vector<std::string>& types,
                                      const std::vector<std::size_t>& sources);
    // The same files handed to visit one at a time, in the same order, for
    // callers that need none of them afterwards (printing a listing of
    // millions of files): no list of them all is made.
    void VisitByType(const std::vector<std::string>& types, const std::vector<std::size_t>& sources,
                     const std::function<void(const FoundItem& item)>& visit);
    // A folder's children; the root is no folder at level 0.
    std::vector<FoundItem> ListChildren(std::size_t source, const FoundItem* folder,
                                        std::uint32_t level);
    // The folder tree depth first, each item with its level. A folder met a
    // second time at the same level (a damaged volume's loop) is not
    // walked again. Files of the type listing that the walk did not meet
    // (their folders' parents loop and never reach the root) follow under
    // a folder kUnreachedFolderName at level 0, one folder per path (named
    // by the path) at level 1 and the files at level 2.
    void WalkTree(std::size_t source,
                  const std::function<void(const FoundItem& item, std::uint32_t level)>& visit);
    // The engine that made the item; null when its source has no scan.
    engine::IFileRecoveryParse* EngineOf(const FoundItem& item) const;

private:
    FoundItem WithPath(engine::IFileRecoveryParse& engine, const results::ScanItem& record,
                       std::size_t source) const;

    SourceCatalogue& catalogue_;
};

}  // namespace korvane::app
