#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <string_view>

namespace korvane::layout {

// The first sector of an NTFS or FAT volume: the BIOS parameter block both
// share (little-endian fields), and the signature that ends its first 512
// bytes whatever the sector size. The fields each file system adds are
// declared with its other structures.
inline constexpr std::size_t kBootSectorBytes = 512;

inline constexpr std::size_t kBootOemName = 3;  // 8 bytes of text
inline constexpr std::size_t kBootBytesPerSector = 11;
inline constexpr std::size_t kBootSectorsPerCluster = 13;
inline constexpr std::size_t kBootReservedSectors = 14;
inline constexpr std::size_t kBootFatCount = 16;
inline constexpr std::size_t kBootRootEntryCount = 17;
inline constexpr std::size_t kBootTotalSectors16 = 19;
inline constexpr std::size_t kBootFatSize16 = 22;
inline constexpr std::size_t kBootTotalSectors32 = 32;

inline constexpr std::size_t kBootSignature = 510;
inline constexpr std::uint8_t kBootSignatureFirst = 0x55;
inline constexpr std::uint8_t kBootSignatureSecond = 0xAA;

// Whether the bytes hold text at offset (no for bytes too short).
inline bool BytesEqual(std::span<const std::uint8_t> bytes, std::size_t offset,
                       std::string_view text) {
    return bytes.size() >= offset + text.size() &&
           std::memcmp(bytes.data() + offset, text.data(), text.size()) == 0;
}

inline bool HasBootSignature(std::span<const std::uint8_t> bootSector) {
    return bootSector.size() >= kBootSectorBytes &&
           bootSector[kBootSignature] == kBootSignatureFirst &&
           bootSector[kBootSignature + 1] == kBootSignatureSecond;
}

}  // namespace korvane::layout
