#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>

namespace korvane::platform {

// On-disk structures are read field by field through these helpers, never
// by casting a sector to a packed struct. The span forms answer 0 for a
// field that does not lie wholly inside the bytes, so a parser fed a short
// or hostile buffer cannot read past it.

inline std::uint16_t LoadLe16(const std::uint8_t* bytes) {
    return static_cast<std::uint16_t>(bytes[0] | (bytes[1] << 8));
}
inline std::uint32_t LoadLe32(const std::uint8_t* bytes) {
    return std::uint32_t{bytes[0]} | (std::uint32_t{bytes[1]} << 8) |
           (std::uint32_t{bytes[2]} << 16) | (std::uint32_t{bytes[3]} << 24);
}
inline std::uint64_t LoadLe64(const std::uint8_t* bytes) {
    return std::uint64_t{LoadLe32(bytes)} | (std::uint64_t{LoadLe32(bytes + 4)} << 32);
}

inline std::uint8_t LoadByte(std::span<const std::uint8_t> bytes, std::size_t offset) {
    return offset < bytes.size() ? bytes[offset] : 0;
}
inline std::uint16_t LoadLe16(std::span<const std::uint8_t> bytes, std::size_t offset) {
    return offset <= bytes.size() && bytes.size() - offset >= 2 ? LoadLe16(bytes.data() + offset) : 0;
}
inline std::uint32_t LoadLe32(std::span<const std::uint8_t> bytes, std::size_t offset) {
    return offset <= bytes.size() && bytes.size() - offset >= 4 ? LoadLe32(bytes.data() + offset) : 0;
}
inline std::uint64_t LoadLe64(std::span<const std::uint8_t> bytes, std::size_t offset) {
    return offset <= bytes.size() && bytes.size() - offset >= 8 ? LoadLe64(bytes.data() + offset) : 0;
}

inline void StoreLe16(std::uint8_t* bytes, std::uint16_t value) {
    bytes[0] = static_cast<std::uint8_t>(value);
    bytes[1] = static_cast<std::uint8_t>(value >> 8);
}
inline void StoreLe32(std::uint8_t* bytes, std::uint32_t value) {
    for (int i = 0; i < 4; ++i) bytes[i] = static_cast<std::uint8_t>(value >> (8 * i));
}
inline void StoreLe64(std::uint8_t* bytes, std::uint64_t value) {
    for (int i = 0; i < 8; ++i) bytes[i] = static_cast<std::uint8_t>(value >> (8 * i));
}

}  // namespace korvane::platform
