#pragma once

#include <cstdint>
#include <optional>
#include <vector>

namespace korvane::disk {

// What is known of a stretch of the source, spelled as the mapfile spells
// it, so that a map can be carried on by GNU ddrescue and read back.
enum class BlockState : char {
    kUntried = '?',    // not read yet (or skipped over on the first pass)
    kUntrimmed = '*',  // a large read failed here; its edges are still to try
    kUnscraped = '/',  // between failed edges; to read sector by sector
    kBad = '-',        // sectors that failed one by one
    kRescued = '+',
};

// Where a rescue stands, as the map's first line records it.
enum class RescuePhase : char {
    kCopying = '?',
    kTrimming = '*',
    kScraping = '/',
    kRetrying = '-',
    kFinished = '+',
};

struct MapBlock {
    std::uint64_t position = 0;
    std::uint64_t size = 0;
    BlockState state = BlockState::kUntried;

    std::uint64_t End() const { return position + size; }
    bool operator==(const MapBlock&) const = default;
};

// The state of every byte of a copy: adjacent blocks covering
// [0, total), neighbours always of different states.
class RescueMap {
public:
    explicit RescueMap(std::uint64_t totalBytes = 0);

    // Blocks in order; the caller checks they are adjacent from 0.
    static RescueMap FromBlocks(std::vector<MapBlock> blocks);

    void Mark(std::uint64_t position, std::uint64_t size, BlockState state);

    const std::vector<MapBlock>& Blocks() const { return blocks_; }
    std::uint64_t Total() const { return total_; }
    std::uint64_t BytesIn(BlockState state) const;
    // Stretches of adjacent blocks that failed (not rescued and no longer
    // untried), and their bytes.
    std::size_t BadAreas() const;
    std::uint64_t BadAreaBytes() const;
    // The blocks in a state, in order, as they stand now.
    std::vector<MapBlock> BlocksIn(BlockState state) const;

    std::uint64_t currentPosition = 0;
    RescuePhase phase = RescuePhase::kCopying;
    int pass = 1;
    // Where on its disk the copied stretch begins, so that a copy of
    // another stretch of the same length does not go on from this map.
    std::optional<std::uint64_t> sourceOffset;

    bool operator==(const RescueMap&) const = default;

private:
    std::uint64_t total_ = 0;
    std::vector<MapBlock> blocks_;
};

}  // namespace korvane::disk
