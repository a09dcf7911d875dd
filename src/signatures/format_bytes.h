#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <string_view>

namespace korvane::signatures {

// Byte tests shared by the recognisers. Each says no for bytes too short
// to hold what it tests, so a recogniser never reads past what it is given.

inline bool HasBytesAt(std::span<const std::uint8_t> bytes, std::size_t offset,
                       std::string_view expected) {
    return bytes.size() >= offset + expected.size() &&
           std::memcmp(bytes.data() + offset, expected.data(), expected.size()) == 0;
}

// Bytes that are all zero, as most sectors of an empty disk are: each byte
// equal to the next is a single vectorised compare.
inline bool IsZeroFilled(std::span<const std::uint8_t> bytes) {
    return !bytes.empty() && bytes[0] == 0 &&
           std::memcmp(bytes.data(), bytes.data() + 1, bytes.size() - 1) == 0;
}

// The same test for ASCII text, without regard to case.
inline bool HasTextAtIgnoringCase(std::span<const std::uint8_t> bytes, std::size_t offset,
                                  std::string_view expected) {
    if (bytes.size() < offset + expected.size()) return false;
    return std::equal(expected.begin(), expected.end(), bytes.begin() + offset,
                      [](char wanted, std::uint8_t byte) {
                          const auto lower = [](unsigned c) {
                              return c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c;
                          };
                          return lower(static_cast<unsigned char>(wanted)) == lower(byte);
                      });
}

// A RIFF file of the given form whose first chunk has the given id.
inline bool IsRiffForm(std::span<const std::uint8_t> bytes, std::string_view form,
                       std::string_view firstChunk) {
    return HasBytesAt(bytes, 0, "RIFF") && HasBytesAt(bytes, 8, form) &&
           HasBytesAt(bytes, 12, firstChunk);
}

inline std::uint32_t LoadBe32(std::span<const std::uint8_t> bytes, std::size_t offset) {
    if (bytes.size() < offset + 4) return 0;
    return std::uint32_t{bytes[offset]} << 24 | std::uint32_t{bytes[offset + 1]} << 16 |
           std::uint32_t{bytes[offset + 2]} << 8 | bytes[offset + 3];
}
inline std::uint16_t LoadBe16(std::span<const std::uint8_t> bytes, std::size_t offset) {
    if (bytes.size() < offset + 2) return 0;
    return static_cast<std::uint16_t>(bytes[offset] << 8 | bytes[offset + 1]);
}

// Byte sizes of the length rules' caps.
inline constexpr std::uint64_t kMiB = 1024 * 1024;
inline constexpr std::uint64_t kGiB = 1024 * kMiB;

// A header's declared length, capped. A length of 0 cannot be used: the
// file then keeps its first sector, like a header that cannot be read.
inline std::uint64_t DeclaredLength(std::uint64_t declared, std::uint64_t cap,
                                    std::uint32_t sectorSize) {
    return declared == 0 ? sectorSize : std::min(declared, cap);
}

}  // namespace korvane::signatures
