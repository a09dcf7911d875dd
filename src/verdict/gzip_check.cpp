#include <array>

#include "verdict/format_checks.h"
#include "verdict/inflate_range.h"

namespace korvane::verdict {

Verdict CheckGzip(FileReader& file) {
    std::uint64_t offset = 0;
    for (;;) {
        // 16 + 15: a gzip wrapper, whose CRC32 and length zlib compares,
        // around the largest window.
        const Inflated member = InflateRange(file, offset, file.Size() - offset, 16 + 15,
                                             [](std::span<const std::uint8_t>) { return true; });
        if (!member.complete) return Verdict::kDamaged;
        offset = member.end;
        // Concatenated members are one file; anything else after the
        // first member is a tail that is not the file's.
        std::array<std::uint8_t, 3> next{};
        if (!file.ReadExactly(offset, next) || next[0] != 0x1F || next[1] != 0x8B ||
            next[2] != 0x08) {
            return Verdict::kIntact;
        }
    }
}

}  // namespace korvane::verdict
