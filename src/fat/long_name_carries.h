#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <map>
#include <optional>
#include <set>
#include <span>
#include <vector>

#include "fat/geometry_candidates.h"

namespace korvane::fat {

// The long-name parts left at the end of examined directory bytes, waiting
// for the sector that holds the rest of the name (its short entry, or more
// parts). The bytes run from the first pending part to the end of what was
// examined: at most the 20 parts a name may have (640 bytes), whatever the
// sector size, so a tail is never cut.
struct LongNameCarry {
    std::uint8_t checksum = 0;
    GeometryCandidate candidate;  // in force when it was cut; empty when none was
    std::uint32_t directory = 0;
    std::uint64_t sector = 0;  // the position of the bytes it was cut from
    std::vector<std::uint8_t> bytes;
};

// A carry's bytes followed by the sector that continues them, at the
// carry's position and in its directory.
struct JoinedBytes {
    std::vector<std::uint8_t> bytes;
    std::uint64_t sector = 0;
    std::uint32_t directory = 0;
};

// Whether a sector met later in the sweep continues the carry: its first
// entry is a part of the same name, a deleted entry within the carry's
// cluster, or the short entry the parts belong to.
bool JoinsCarry(const LongNameCarry& carry, std::span<const std::uint8_t> bytes,
                std::uint64_t sector);
// Whether a saved sector continues the carry: a part of the same name
// within the carry's directory cluster, or its live short entry.
bool ContinuesFromSaved(const LongNameCarry& carry, std::span<const std::uint8_t> bytes,
                        std::uint64_t sector);

// The carries in the order they were cut.
class LongNameCarries {
public:
    // A hostile area could leave a carry in every sector; the oldest goes
    // first, as the least likely to be continued.
    static constexpr std::size_t kMaximumCarries = 1024;

    void Clear() { carries_.clear(); }
    void Add(LongNameCarry carry);
    // The first carry the bytes continue, joined with them and removed.
    std::optional<JoinedBytes> Join(std::span<const std::uint8_t> bytes, std::uint64_t sector);
    std::size_t Count() const { return carries_.size(); }

private:
    std::deque<LongNameCarry> carries_;
};

// Directory sectors no layout placed when they were met, kept until the end
// of the sweep, ascending by sector. Copies are kept up to kMaximumBytes;
// past it a sector is not kept, and whatever it held is not recovered.
class SavedSectors {
public:
    static constexpr std::size_t kMaximumBytes = 64 * 1024 * 1024;

    struct Saved {
        bool consumed = false;
        std::vector<std::uint8_t> bytes;
    };

    void Clear();
    // False when the bound is reached and the copy was not kept.
    bool Save(std::uint64_t sector, std::span<const std::uint8_t> bytes);
    // A sector handed out, with its number.
    struct Taken {
        std::uint64_t sector = 0;
        std::vector<std::uint8_t> bytes;
    };

    // The first sector, ascending, not yet consumed, that continues the
    // carry; it is consumed and its copy handed out.
    std::optional<Taken> TakeContinuation(const LongNameCarry& carry);
    // The copy of one sector, which is consumed.
    std::vector<std::uint8_t> Take(std::uint64_t sector, Saved& saved);
    std::map<std::uint64_t, Saved>& Sectors() { return sectors_; }
    std::size_t Bytes() const { return bytes_; }

private:
    std::map<std::uint64_t, Saved> sectors_;
    // The sectors not yet consumed that could continue a carry, by the
    // checksum a carry would have to carry: that of a long-name part they
    // open with, or of the live short entry they open with. A carry looks
    // only at its own checksum's sectors.
    std::array<std::set<std::uint64_t>, 256> byChecksum_;
    std::size_t bytes_ = 0;
};

}  // namespace korvane::fat
