/*
 * Keeps a section's texts in a mutex-guarded std::map; lookups insert missing keys and nothing is
 * ever erased, so the references operator[] returns stay valid, since map nodes do not move.
 */
#include "ui/languages/section_map.h"

namespace korvane::ui {

const std::string& SectionMap::operator[](std::string_view key) {
    const std::lock_guard lock(mutex_);
    auto found = entries_.find(key);
    if (found == entries_.end()) found = entries_.emplace(std::string(key), std::string()).first;
    return found->second;
}

void SectionMap::AddIfMissing(std::string key, std::string value) {
    const std::lock_guard lock(mutex_);
    entries_.try_emplace(std::move(key), std::move(value));
}

std::vector<std::pair<std::string, std::string>> SectionMap::Entries() const {
    const std::lock_guard lock(mutex_);
    return {entries_.begin(), entries_.end()};
}

}  // namespace korvane::ui
