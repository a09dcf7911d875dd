#include "ntfs/parent_levels.h"

#include <vector>

#include "layout/ntfs_layout.h"

namespace korvane::ntfs {

std::uint32_t ParentLevels::LevelOf(std::uint32_t parent, const Visit& visit,
                                    const ParentOf& parentOf) {
    if (parent == kRootFolderRecord) return 0;
    if (const auto known = levels_.find(parent); known != levels_.end()) return known->second;
    // The walk up from the parent reads only the folders whose levels are
    // not known yet: it stops at the first known one, so that every folder
    // of a deep tree is read once, not once for each folder below it.
    std::vector<std::uint32_t> chain;
    std::unordered_map<std::uint32_t, std::size_t> placeOnChain;
    std::uint32_t levelAbove = 0;
    std::optional<std::size_t> loopStart;
    for (std::uint32_t folder = parent; folder != kRootFolderRecord;) {
        if (const auto known = levels_.find(folder); known != levels_.end()) {
            levelAbove = known->second;
            break;
        }
        placeOnChain.emplace(folder, chain.size());
        visit(folder);
        chain.push_back(folder);
        const std::optional<std::uint32_t> next = parentOf(folder);
        if (!next) break;
        if (const auto met = placeOnChain.find(*next); met != placeOnChain.end()) {
            loopStart = met->second;
            break;
        }
        folder = *next;
    }
    // Every folder of a loop has the whole loop above it; a folder that leads
    // into it has the loop and the folders between.
    std::size_t below = chain.size();
    if (loopStart) {
        levelAbove = static_cast<std::uint32_t>(chain.size() - *loopStart);
        for (std::size_t k = *loopStart; k < chain.size(); ++k) levels_[chain[k]] = levelAbove;
        below = *loopStart;
    }
    while (below > 0) levels_[chain[--below]] = ++levelAbove;
    return levels_.at(parent);
}

}  // namespace korvane::ntfs
