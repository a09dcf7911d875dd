#pragma once

#include <cstddef>
#include <cstdint>
#include <limits>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace korvane::results {

// Which folder an item was found in: the parent folder's fsId in the low 32
// bits and its level (0 for the root, 1 directly below it, ...) in the high
// 32 bits.
using RelationKey = std::uint64_t;

constexpr RelationKey MakeRelationKey(std::uint32_t parentFsId, std::uint32_t parentLevel) {
    return (RelationKey{parentLevel} << 32) | parentFsId;
}
constexpr std::uint32_t FsIdOfKey(RelationKey key) { return static_cast<std::uint32_t>(key); }
constexpr std::uint32_t LevelOfKey(RelationKey key) {
    return static_cast<std::uint32_t>(key >> 32);
}

// The root folder of NTFS is MFT record 5 at level 0.
inline constexpr RelationKey kNtfsRootKey = 5;

// For each parent key, the itemIndex values found under it, in the order
// they were registered.
using RelationMap = std::map<RelationKey, std::vector<std::uint32_t>>;

// Appends the text of one key, as a store's relation file holds it:
// " | ", the key in unsigned decimal, " - [", the indexes in signed decimal
// separated by ",", "]". A file is these texts back to back, keys ascending.
void AppendRelationText(std::string& text, RelationKey key,
                        const std::vector<std::uint32_t>& indexes);

// Reads a relation text back. Any bytes are accepted:
// - an entry starts at " | ", its key is the unsigned number right after it
//   (no digits read as 0, overlong numbers saturate), its list starts after
//   the next "- [";
// - list numbers end at "," or "]"; each is read as a signed decimal (sign,
//   digits, anything else ends it) and kept as its low 32 bits, so that the
//   writer's negative numbers come back as the indexes they stand for; a
//   number without digits is left out;
// - a key read a second time replaces the earlier list; an entry that keeps
//   no number changes nothing;
// - a text that ends before "]" keeps the numbers ended by ",", since the
//   last one may have been cut;
// - reading stops once maxIndexes numbers were kept: a store registers each
//   record once, so more than its records can only come from damage.
// What it allocates is bounded by the length of the text and by maxIndexes.
RelationMap ParseRelationText(std::string_view text,
                              std::size_t maxIndexes = std::numeric_limits<std::size_t>::max());

}  // namespace korvane::results
