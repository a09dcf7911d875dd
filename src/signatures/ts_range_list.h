#pragma once

#include <cstdint>
#include <vector>

namespace korvane::signatures {

// The sector ranges of the transport streams measured so far in one deep
// scan, in the order they were measured. A stream found again inside one of
// them while streams are being walked is a piece of a known stream, not a
// new file.
class TsRangeList {
public:
    // Both ends inclusive.
    void Append(std::uint64_t firstSector, std::uint64_t lastSector) {
        ranges_.push_back({firstSector, lastSector});
    }
    bool Contains(std::uint64_t sector) const {
        for (const Range& range : ranges_) {
            if (sector >= range.first && sector <= range.last) return true;
        }
        return false;
    }
    void Clear() { ranges_.clear(); }
    bool Empty() const { return ranges_.empty(); }

private:
    struct Range {
        std::uint64_t first;
        std::uint64_t last;
    };
    std::vector<Range> ranges_;
};

}  // namespace korvane::signatures
