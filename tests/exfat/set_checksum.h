#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace korvane::exfat::test {

// An entry set's checksum as a volume's driver writes it: over every byte
// but the checksum field (bytes 2 and 3), the type bytes with their in-use
// bit set.
inline std::uint16_t SetChecksum(std::span<const std::uint8_t> set) {
    std::uint16_t checksum = 0;
    for (std::size_t i = 0; i < set.size(); ++i) {
        if (i == 2 || i == 3) continue;
        const std::uint8_t byte = i % 32 == 0 ? set[i] | 0x80 : set[i];
        checksum = static_cast<std::uint16_t>(((checksum & 1) != 0 ? 0x8000 : 0) +
                                              (checksum >> 1) + byte);
    }
    return checksum;
}

}  // namespace korvane::exfat::test
