/*
 * Walks a PNG's chunks starting after the 8-byte signature. It recomputes each chunk's CRC32 over
 * type and data with zlib and compares it with the stored big-endian value. An unreadable chunk or
 * a wrong CRC makes the file damaged, and reaching IEND makes it intact.
 */
#include <zlib.h>

#include <array>
#include <cstring>

#include "verdict/format_checks.h"

namespace korvane::verdict {

Verdict CheckPng(FileReader& file) {
    std::uint64_t offset = 8;
    for (;;) {
        std::array<std::uint8_t, 8> head{};
        if (!file.ReadExactly(offset, head)) return Verdict::kDamaged;
        const std::uint32_t length = LoadBe32(head.data());
        // Lengths above 2^31-1 are rejected.
        if (length > 0x7FFFFFFFu) return Verdict::kDamaged;
        // The CRC covers the chunk's type and data.
        uLong crc = crc32(0L, head.data() + 4, 4);
        if (!file.Stream(offset + 8, length, [&crc](std::span<const std::uint8_t> bytes) {
                crc = crc32(crc, bytes.data(), static_cast<uInt>(bytes.size()));
            })) {
            return Verdict::kDamaged;
        }
        std::array<std::uint8_t, 4> stored{};
        if (!file.ReadExactly(offset + 8 + length, stored) || LoadBe32(stored.data()) != crc) {
            return Verdict::kDamaged;
        }
        if (std::memcmp(head.data() + 4, "IEND", 4) == 0) return Verdict::kIntact;
        // 12 bytes cover the length, type and CRC around the data.
        offset += 12 + std::uint64_t{length};
    }
}

}  // namespace korvane::verdict
