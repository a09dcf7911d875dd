#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <unordered_map>

namespace korvane::ntfs {

// The level of a parent folder: how many folders its chain holds from it up
// to (not including) the root, record 5. A chain ends at the root, at a
// folder whose record cannot be read as a folder (a lost folder), or at the
// first folder it meets again (a loop, all of whose folders count). Levels
// are remembered for every folder a walk reads, and a walk stops at the
// first folder whose level is known: each depends on its folder alone, so
// every folder's record is read once, however deep the tree or long the
// loop.
class ParentLevels {
public:
    // Called for every folder a walk reads as it is met, the parent first;
    // folders whose levels were known are not read, nor met again.
    using Visit = std::function<void(std::uint32_t folder)>;
    // The parent of a folder, read from its record; none when the chain
    // ends there.
    using ParentOf = std::function<std::optional<std::uint32_t>(std::uint32_t folder)>;

    std::uint32_t LevelOf(std::uint32_t parent, const Visit& visit, const ParentOf& parentOf);
    void Clear() { levels_.clear(); }
    std::size_t Size() const { return levels_.size(); }

private:
    std::unordered_map<std::uint32_t, std::uint32_t> levels_;
};

}  // namespace korvane::ntfs
