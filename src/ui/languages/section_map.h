#pragma once

#include <map>
#include <mutex>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace korvane::ui {

// The texts of one section of a language file, by key (keys compare
// exactly). Looking up a missing key adds it with an empty text, so a
// missing text shows as nothing. Windows hand their fetched sections to
// worker threads, so lookups are safe from any thread; the returned text
// stays valid as long as the map.
class SectionMap {
public:
    SectionMap() = default;
    SectionMap(const SectionMap&) = delete;
    SectionMap& operator=(const SectionMap&) = delete;

    const std::string& operator[](std::string_view key);
    // Adds the entry unless the key is there already (the first one wins).
    void AddIfMissing(std::string key, std::string value);
    // A copy of the entries in key order, for applying them to controls.
    std::vector<std::pair<std::string, std::string>> Entries() const;

private:
    mutable std::mutex mutex_;
    std::map<std::string, std::string, std::less<>> entries_;
};

}  // namespace korvane::ui
