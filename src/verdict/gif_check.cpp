#include <array>

#include "verdict/format_checks.h"

namespace korvane::verdict {
namespace {

constexpr std::uint8_t kExtension = 0x21;
constexpr std::uint8_t kImage = 0x2C;
constexpr std::uint8_t kTrailer = 0x3B;

// The size of a colour table a packed flags byte announces, or 0.
std::uint64_t ColourTableSize(std::uint8_t flags) {
    return (flags & 0x80) != 0 ? 3u << ((flags & 0x07) + 1) : 0;
}

// The offset past a chain of data sub-blocks and its empty terminator, or 0
// when the file ends first.
std::uint64_t SkipSubBlocks(FileReader& file, std::uint64_t offset) {
    for (;;) {
        std::array<std::uint8_t, 1> size{};
        if (!file.ReadExactly(offset, size)) return 0;
        offset += 1 + std::uint64_t{size[0]};
        if (size[0] == 0) return offset;
    }
}

}  // namespace

Verdict CheckGif(FileReader& file) {
    std::array<std::uint8_t, 13> header{};
    if (!file.ReadExactly(0, header)) return Verdict::kDamaged;
    std::uint64_t offset = header.size() + ColourTableSize(header[10]);
    for (;;) {
        std::array<std::uint8_t, 10> block{};
        if (!file.ReadExactly(offset, std::span(block).first(1))) return Verdict::kDamaged;
        if (block[0] == kTrailer) return Verdict::kIntact;
        if (block[0] == kExtension) {
            // The introducer and the label, then the sub-blocks.
            offset = SkipSubBlocks(file, offset + 2);
        } else if (block[0] == kImage) {
            if (!file.ReadExactly(offset, block)) return Verdict::kDamaged;
            // The descriptor, its colour table, the LZW code size, the data.
            offset = SkipSubBlocks(file, offset + block.size() + ColourTableSize(block[9]) + 1);
        } else {
            return Verdict::kDamaged;
        }
        if (offset == 0) return Verdict::kDamaged;
    }
}

}  // namespace korvane::verdict
