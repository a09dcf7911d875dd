/*
 * Answers two path questions without searching every list. keyOfIndex_ maps an item index to the
 * smallest relation key whose list holds it, and firstFolderName_ maps an fsId to its first
 * folder-name position. Build fills both tables. AddRelation and AddFolderName update them only
 * after Build, and Clear frees them.
 */
#include "results/path_lookup.h"

#include <algorithm>

namespace korvane::results {

void PathLookup::Build(const RelationMap& relations, const std::vector<DirNameEntry>& folderNames,
                       std::uint32_t recordCount) {
    // recordCount + 1 slots let index recordCount itself be stored; size_t keeps the sum from
    // wrapping.
    keyOfIndex_.assign(std::size_t{recordCount} + 1, kNoKey);
    // RelationMap iterates keys in ascending order, so the first key written for an index is its
    // smallest.
    for (const auto& [key, indexes] : relations) {
        for (const std::uint32_t index : indexes) {
            if (index < keyOfIndex_.size() && keyOfIndex_[index] == kNoKey)
                keyOfIndex_[index] = key;
        }
    }
    firstFolderName_.clear();
    for (std::size_t position = 0; position < folderNames.size(); ++position) {
        const std::uint32_t fsId = folderNames[position].fsId;  // a copy: the field is packed
        // emplace leaves an existing fsId alone, so the first position wins.
        firstFolderName_.emplace(fsId, position);
    }
    built_ = true;
}

void PathLookup::Clear() {
    built_ = false;
    // Assigning empty containers releases their memory, not just their contents.
    keyOfIndex_ = {};
    firstFolderName_ = {};
}

void PathLookup::AddRelation(RelationKey key, std::uint32_t itemIndex, std::uint32_t recordCount) {
    // Nothing is recorded before Build; Build reads the relations afresh.
    if (!built_ || itemIndex > recordCount) return;
    // The table grows when recordCount has grown since Build.
    if (itemIndex >= keyOfIndex_.size()) keyOfIndex_.resize(std::size_t{recordCount} + 1, kNoKey);
    // kNoKey is the largest key, so any real key replaces it, and a larger key never replaces a
    // smaller one.
    keyOfIndex_[itemIndex] = std::min(keyOfIndex_[itemIndex], key);
}

void PathLookup::AddFolderName(std::uint32_t fsId, std::size_t position) {
    if (built_) firstFolderName_.emplace(fsId, position);
}

std::optional<RelationKey> PathLookup::KeyContaining(std::uint32_t itemIndex) const {
    if (itemIndex >= keyOfIndex_.size() || keyOfIndex_[itemIndex] == kNoKey) return std::nullopt;
    return keyOfIndex_[itemIndex];
}

std::optional<std::size_t> PathLookup::FirstFolderName(std::uint32_t fsId) const {
    const auto found = firstFolderName_.find(fsId);
    if (found == firstFolderName_.end()) return std::nullopt;
    return found->second;
}

}  // namespace korvane::results
