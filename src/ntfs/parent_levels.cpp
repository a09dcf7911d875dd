#include "ntfs/parent_levels.h"

#include <unordered_set>
#include <vector>

#include "layout/ntfs_layout.h"

namespace korvane::ntfs {

std::uint32_t ParentLevels::LevelOf(std::uint32_t parent, const Visit& visit,
                                    const ParentOf& parentOf) {
    if (const auto known = levels_.find(parent); known != levels_.end()) return known->second;
    std::unordered_set<std::uint32_t> visited;
    std::vector<std::uint32_t> chain;
    bool looped = false;
    for (std::uint32_t folder = parent; folder != kRootFolderRecord;) {
        visited.insert(folder);
        visit(folder);
        chain.push_back(folder);
        const std::optional<std::uint32_t> next = parentOf(folder);
        if (!next) break;
        if (visited.contains(*next)) {
            looped = true;
            break;
        }
        folder = *next;
    }
    const auto level = static_cast<std::uint32_t>(chain.size());
    levels_[parent] = level;
    // The folders of a chain that ends without meeting itself again get
    // their levels as well; in a loop each folder's own chain differs.
    if (!looped) {
        for (std::size_t k = 0; k < chain.size(); ++k) {
            levels_[chain[k]] = level - static_cast<std::uint32_t>(k);
        }
    }
    return level;
}

}  // namespace korvane::ntfs
