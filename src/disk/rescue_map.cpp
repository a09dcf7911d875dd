/*
 * Keeps a rescue map as an ordered list of adjacent blocks and merges neighbours of equal state
 * whenever blocks are built or marked. A map starts as one untried block over its whole length, or
 * FromBlocks rebuilds it from parsed blocks. Mark replaces a stretch by rebuilding the list around
 * it. The query methods sum, count or filter the current blocks without changing them.
 */
#include "disk/rescue_map.h"

#include <algorithm>

namespace korvane::disk {

RescueMap::RescueMap(std::uint64_t totalBytes) : total_(totalBytes) {
    // A zero-length map has no blocks at all. The queries then return zero, and Mark returns at
    // once because its end clamps to 0.
    if (totalBytes != 0) blocks_.push_back({0, totalBytes, BlockState::kUntried});
}

RescueMap RescueMap::FromBlocks(std::vector<MapBlock> blocks) {
    RescueMap map;
    for (const MapBlock& block : blocks) {
        // The total becomes the largest block end. This is the real length only because the caller
        // has checked that the blocks are in order and adjacent; an empty list leaves it 0.
        map.total_ = std::max(map.total_, block.End());
        // Sizes are simply added, which relies on adjacency: 0+100 '+' followed by 100+50 '+'
        // becomes one block 0+150, so neighbours keep differing states.
        if (!map.blocks_.empty() && map.blocks_.back().state == block.state) {
            map.blocks_.back().size += block.size;
        } else {
            map.blocks_.push_back(block);
        }
    }
    return map;
}

void RescueMap::Mark(std::uint64_t position, std::uint64_t size, BlockState state) {
    // The stretch is clipped to the map's length: marking 900+200 on a 1000-byte map marks
    // 900..1000. A stretch starting at or past the total is ignored.
    const std::uint64_t end = std::min(position + size, total_);
    if (position >= end) return;
    std::vector<MapBlock> marked;
    marked.reserve(blocks_.size() + 2);
    // Drops empty pieces and joins a piece to a previous one of the same state, so the rebuilt
    // list needs no second merging pass.
    const auto append = [&marked](MapBlock block) {
        if (block.size == 0) return;
        if (!marked.empty() && marked.back().state == block.state) {
            marked.back().size += block.size;
        } else {
            marked.push_back(block);
        }
    };
    // Blocks before and after the stretch are kept whole; the first
    // touched one keeps its head, the last its tail.
    const auto first =
        std::upper_bound(blocks_.begin(), blocks_.end(), position,
                         [](std::uint64_t at, const MapBlock& block) { return at < block.End(); });
    for (auto it = blocks_.begin(); it != first; ++it) append(*it);
    bool placed = false;
    // Each block from first gives its head before position, then the new stretch (written once, at
    // the first touched block), then its tail past end. Blocks lying wholly inside the stretch add
    // nothing. Example: one block 0+100 '?', marked 40+20 '+', becomes 0+40 '?', 40+20 '+', 60+40
    // '?'.
    for (auto it = first; it != blocks_.end(); ++it) {
        if (it->position >= end && placed) {
            append(*it);
            continue;
        }
        if (it->position < position) append({it->position, position - it->position, it->state});
        if (!placed) {
            append({position, end - position, state});
            placed = true;
        }
        if (it->End() > end) append({end, it->End() - end, it->state});
    }
    // The rebuilt list replaces the old one whole, so a map is never seen half-marked by later
    // calls.
    blocks_ = std::move(marked);
}

std::uint64_t RescueMap::BytesIn(BlockState state) const {
    std::uint64_t bytes = 0;
    for (const MapBlock& block : blocks_) {
        if (block.state == state) bytes += block.size;
    }
    return bytes;
}

std::size_t RescueMap::BadAreas() const {
    // Adjacent failed blocks (a bad sector beside an untrimmed read) are one
    // area to the user.
    std::size_t areas = 0;
    bool inArea = false;
    for (const MapBlock& block : blocks_) {
        const bool failed =
            block.state != BlockState::kRescued && block.state != BlockState::kUntried;
        // A new area is counted only on entering a run of failed blocks. For example, '+', '*',
        // '-', '+', '/' gives 2.
        if (failed && !inArea) ++areas;
        inArea = failed;
    }
    return areas;
}

std::uint64_t RescueMap::BadAreaBytes() const {
    // With blocks covering [0, total), every byte lies in exactly one block, so the failed bytes
    // are the total less the rescued and untried ones.
    return total_ - BytesIn(BlockState::kRescued) - BytesIn(BlockState::kUntried);
}

std::vector<MapBlock> RescueMap::BlocksIn(BlockState state) const {
    std::vector<MapBlock> found;
    for (const MapBlock& block : blocks_) {
        if (block.state == state) found.push_back(block);
    }
    return found;
}

}  // namespace korvane::disk
