#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <unordered_map>
#include <vector>

#include "results/dir_name_entry.h"
#include "results/relation_text.h"

namespace korvane::results {

// The two questions every step of composing a folder path asks: which list
// holds an item, and which folder-name entry names a folder. Answered from
// tables built once, so that paths of millions of items cost no search of
// every list.
class PathLookup {
public:
    // Indexes above recordCount name no record and are not looked up.
    void Build(const RelationMap& relations, const std::vector<DirNameEntry>& folderNames,
               std::uint32_t recordCount);
    bool IsBuilt() const { return built_; }
    void Clear();

    // Keeps a built lookup current as relations and names are added.
    void AddRelation(RelationKey key, std::uint32_t itemIndex, std::uint32_t recordCount);
    void AddFolderName(std::uint32_t fsId, std::size_t position);

    // The smallest key whose list holds the index: the first match when the
    // keys are searched in ascending order.
    std::optional<RelationKey> KeyContaining(std::uint32_t itemIndex) const;
    // The position of the first folder-name entry with this fsId.
    std::optional<std::size_t> FirstFolderName(std::uint32_t fsId) const;

private:
    static constexpr RelationKey kNoKey = ~RelationKey{0};

    bool built_ = false;
    std::vector<RelationKey> keyOfIndex_;
    std::unordered_map<std::uint32_t, std::size_t> firstFolderName_;
};

}  // namespace korvane::results
