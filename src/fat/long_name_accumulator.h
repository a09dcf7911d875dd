#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

namespace korvane::fat {

// Collects the long-name parts that precede a short entry. Parts are stored
// last part first, so each part is placed in front of the ones before it.
// Sequence numbers and checksums are not consulted: a directory parser
// drops the pending parts whenever an entry fails the plausibility test and
// after every folder or file entry, so stale parts never reach a name.
class LongNameAccumulator {
public:
    static constexpr std::size_t kCapacityUnits = 260;
    // Names are handed out with room for a terminating NUL in 260 bytes.
    static constexpr std::size_t kMaximumNameBytes = 259;

    // Adds one part that passed the plausibility test. A name of 248 to
    // 255 UTF-16 units takes 20 parts, the whole buffer. False,
    // adding nothing, for a twenty-first part: no name is that long, the
    // directory is corrupt and its parsing ends.
    bool AddPart(std::span<const std::uint8_t> entry);
    bool HasPendingParts() const { return position_ != kCapacityUnits; }
    // The text of the pending parts up to their first NUL, as UTF-8 of at
    // most 259 bytes cut at a character boundary; the parts are dropped.
    std::string TakeName();
    void Clear();

private:
    std::array<char16_t, kCapacityUnits + 1> units_{};
    std::size_t position_ = kCapacityUnits;
};

}  // namespace korvane::fat
