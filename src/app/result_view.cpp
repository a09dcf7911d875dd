/*
 * Turns the scan records kept by a catalogue's engines into found items with folder paths: by type
 * across sources, by folder, or as one whole tree. Each record goes through Found or WithPath.
 * These map the record's volume tag to a source, have that source's engine compose the folder
 * path, and put the area's path prefix in front. VisitByType is the core of the type listings, and
 * ListByType just collects what it visits. WalkTree walks folders through ListChildren, then uses
 * ListByType to place files the walk never met.
 */
#include "app/result_view.h"

#include <map>
#include <set>
#include <utility>

#include "results/categories.h"

namespace korvane::app {
namespace {

// Capacity of a composed folder path, in UTF-16 units.
constexpr std::size_t kPathCapacity = 32768;

}  // namespace

std::string TypeFilterText(const std::vector<std::string>& types) {
    // With no types, the filter is every known extension plus ".other". Otherwise each type
    // becomes "*.type" and "other" becomes ".other", and empty entries are skipped. So {"jpg", "",
    // "other"} gives "*.jpg|.other", and a list holding only empty strings gives an empty filter.
    if (types.empty()) return results::KnownExtensionsText() + "|.other";
    std::string filter;
    for (const std::string& type : types) {
        if (type.empty()) continue;
        if (!filter.empty()) filter += '|';
        filter += type == "other" ? std::string(".other") : "*." + type;
    }
    return filter;
}

FoundItem ResultView::WithPath(engine::IFileRecoveryParse& engine, const results::ScanItem& record,
                               std::size_t source) const {
    std::string path;
    // The engine writes the record's folder path into path, bounded by kPathCapacity UTF-16 units;
    // the area's pathPrefix is then put in front of it.
    engine.ComposePath(&record, path, kPathCapacity);
    return MakeFoundItem(record, catalogue_.Area(source).pathPrefix + path, source);
}

std::optional<FoundItem> ResultView::Found(const results::ScanItem& record) const {
    // A record whose volume tag maps to no source, or whose source has no engine yet, yields
    // nothing, so WithPaths and VisitByType drop it.
    const std::optional<std::size_t> source = catalogue_.SourceOfTag(record.volumeTag);
    engine::IFileRecoveryParse* engine = source ? catalogue_.Engine(*source) : nullptr;
    if (engine == nullptr) return std::nullopt;
    return WithPath(*engine, record, *source);
}

engine::IFileRecoveryParse* ResultView::EngineOf(const FoundItem& item) const {
    // The index is checked against the catalogue's count first, so an item from an unknown source
    // gives null rather than a lookup past the end.
    return item.source < catalogue_.Count() ? catalogue_.Engine(item.source) : nullptr;
}

std::vector<FoundItem> ResultView::ListByType(const std::vector<std::string>& types,
                                              const std::vector<std::size_t>& sources) {
    std::vector<FoundItem> items;
    VisitByType(types, sources, [&items](const FoundItem& item) { items.push_back(item); });
    return items;
}

void ResultView::VisitByType(const std::vector<std::string>& types,
                             const std::vector<std::size_t>& sources,
                             const std::function<void(const FoundItem& item)>& visit) {
    const std::string filter = TypeFilterText(types);
    const auto visitRecord = [&](const results::ScanItem& record) {
        if (std::optional<FoundItem> found = Found(record)) visit(*found);
    };
    // One source's engine hands its files over in order by itself.
    if (sources.size() == 1) {
        // With a single source the engine streams records straight to visit, so no list of them is
        // built.
        if (engine::IFileRecoveryParse* engine = catalogue_.Engine(sources.front())) {
            engine->VisitByType(filter, visitRecord);
        }
        return;
    }
    // Each engine adds to the list and sorts all of it, so the sources'
    // files come out in one order.
    std::vector<results::ScanItem> records;
    // Sources without an engine are skipped; each engine appends to the same records vector.
    for (const std::size_t source : sources) {
        if (engine::IFileRecoveryParse* engine = catalogue_.Engine(source)) {
            engine->ListByType(filter, records);
        }
    }
    for (const results::ScanItem& record : records) visitRecord(record);
}

std::vector<FoundItem> ResultView::WithPaths(const std::vector<results::ScanItem>& records) const {
    std::vector<FoundItem> items;
    items.reserve(records.size());
    for (const results::ScanItem& record : records) {
        if (std::optional<FoundItem> found = Found(record)) items.push_back(std::move(*found));
    }
    return items;
}

std::vector<FoundItem> ResultView::ListChildren(std::size_t source, const FoundItem* folder,
                                                std::uint32_t level) {
    std::vector<FoundItem> items;
    engine::IFileRecoveryParse* engine = catalogue_.Engine(source);
    if (engine == nullptr) return items;
    std::vector<results::ScanItem> records;
    engine->ListChildren(folder != nullptr ? &folder->record : nullptr, level, records);
    items.reserve(records.size());
    for (const results::ScanItem& record : records) {
        items.push_back(WithPath(*engine, record, source));
    }
    return items;
}

void ResultView::WalkTree(
    std::size_t source,
    const std::function<void(const FoundItem& item, std::uint32_t level)>& visit) {
    // A folder is walked once for each pair of its fsId and the level it would be walked at.
    std::set<std::pair<std::uint32_t, std::uint32_t>> walked;
    // Which records the walk showed: a store numbers its records, and a deep
    // scan keeps one store per kind of source.
    std::set<std::pair<std::uint32_t, std::uint32_t>> shown;
    const std::function<void(const FoundItem*, std::uint32_t)> walk = [&](const FoundItem* folder,
                                                                          std::uint32_t level) {
        for (const FoundItem& child : ListChildren(source, folder, level)) {
            visit(child, level);
            // Records are keyed by source kind and item index, the same key the type listing below
            // is checked against.
            shown.emplace(child.sourceKind, std::uint32_t{child.record.itemIndex});
            if (child.isDirectory && walked.emplace(child.fsId, level + 1).second) {
                walk(&child, level + 1);
            }
        }
    };
    walk(nullptr, 0);

    // Folders whose parents loop without ever reaching the root (a damaged
    // volume) are met by no walk from it, but the type listing has their
    // files: they come last, under a lost folder, in a folder per path.
    std::map<std::string, std::vector<FoundItem>> unreached;
    // An empty type list with this one source takes every category and the others, streamed in the
    // engine's own order.
    for (FoundItem& file : ListByType({}, {source})) {
        if (!shown.contains({file.sourceKind, std::uint32_t{file.record.itemIndex}})) {
            // Missed files are grouped by path in a std::map, so their folders come out sorted by
            // path.
            unreached[file.path].push_back(std::move(file));
        }
    }
    if (unreached.empty()) return;
    // These folders are made up for display: they carry a name, the directory flag and the source,
    // but no scan record.
    const auto folderItem = [source](std::string name) {
        FoundItem folder;
        folder.name = std::move(name);
        folder.isDirectory = true;
        folder.source = source;
        return folder;
    };
    visit(folderItem(std::string(kUnreachedFolderName)), 0);
    for (const auto& [path, files] : unreached) {
        // A trailing backslash is trimmed from the folder's name, so "Photos\" is shown as
        // "Photos".
        visit(folderItem(path.ends_with('\\') ? path.substr(0, path.size() - 1) : path), 1);
        for (const FoundItem& file : files) visit(file, 2);
    }
}

}  // namespace korvane::app
