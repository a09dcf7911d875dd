#include "signatures/jpeg_end.h"

#include <algorithm>
#include <cstring>

namespace korvane::signatures {
namespace {

constexpr std::uint8_t kMarkerByte = 0xFF;
constexpr std::uint8_t kStartOfImage = 0xD8;
constexpr std::uint8_t kEndOfImage = 0xD9;
constexpr std::uint8_t kStartOfScan = 0xDA;
constexpr std::uint8_t kFirstRestart = 0xD0;
constexpr std::uint8_t kLastRestart = 0xD7;
constexpr std::uint8_t kArithmeticTemporary = 0x01;
constexpr std::uint8_t kApplication2 = 0xE2;
constexpr std::string_view kMultiPictureId("MPF\0", 4);
constexpr std::uint16_t kMultiPictureEntriesTag = 0xB002;
constexpr std::uint64_t kMultiPictureEntryBytes = 16;
constexpr std::uint64_t kIfdEntryBytes = 12;

bool IsRestart(std::uint8_t marker) { return marker >= kFirstRestart && marker <= kLastRestart; }

// The offset of the marker that ends the entropy-coded data from offset on:
// a marker byte followed by neither a stuffed zero nor a restart marker,
// nor by more marker bytes (fill before the marker).
std::optional<std::uint64_t> EntropyDataEnd(FileStream& file, std::uint64_t offset) {
    for (;;) {
        const std::span<const std::uint8_t> bytes = file.From(offset);
        if (bytes.empty()) return std::nullopt;
        const void* hit = std::memchr(bytes.data(), kMarkerByte, bytes.size());
        if (hit == nullptr) {
            offset += bytes.size();
            continue;
        }
        offset += static_cast<std::uint64_t>(static_cast<const std::uint8_t*>(hit) - bytes.data());
        const auto next = file.At(offset + 1);
        if (!next) return std::nullopt;
        if (*next == 0 || IsRestart(*next) || *next == kMarkerByte) {
            offset += 1;
            continue;
        }
        return offset;
    }
}

// The end of the last picture a multi-picture index names, whose segment
// data (after its identifier) starts at base: a TIFF-style header and first
// directory, whose entries tag lists each picture's size and offset from
// base. The pictures it names must begin where it says.
std::optional<std::uint64_t> MultiPictureEnd(FileStream& file, std::uint64_t base) {
    const bool bigEndian = file.HasBytesAt(base, std::string_view("MM\0*", 4));
    if (!bigEndian && !file.HasBytesAt(base, std::string_view("II*\0", 4))) return std::nullopt;
    const auto number = [&](std::uint64_t offset, unsigned width) {
        return bigEndian ? file.Be(offset, width) : file.Le(offset, width);
    };
    const auto directory = number(base + 4, 4);
    const auto entries = directory ? number(base + *directory, 2) : std::nullopt;
    if (!entries) return std::nullopt;
    for (std::uint64_t i = 0; i < *entries; ++i) {
        const std::uint64_t entry = base + *directory + 2 + kIfdEntryBytes * i;
        if (number(entry, 2) != kMultiPictureEntriesTag) continue;
        const auto bytes = number(entry + 4, 4);
        const auto listAt = number(entry + 8, 4);
        if (!bytes || !listAt) return std::nullopt;
        std::optional<std::uint64_t> end;
        for (std::uint64_t at = base + *listAt; at < base + *listAt + *bytes;
             at += kMultiPictureEntryBytes) {
            const auto size = number(at + 4, 4);
            const auto offset = number(at + 8, 4);
            if (!size || !offset) return std::nullopt;
            // The first picture, this one, is named with offset 0.
            if (*offset == 0) continue;
            if (!file.HasBytesAt(base + *offset, "\xFF\xD8")) return std::nullopt;
            end = std::max(end.value_or(0), base + *offset + *size);
        }
        return end;
    }
    return std::nullopt;
}

}  // namespace

std::optional<std::uint64_t> JpegEnd(FileStream& file) {
    std::optional<std::uint64_t> picturesAfter;
    std::uint64_t offset = 2;
    for (;;) {
        if (file.At(offset) != kMarkerByte) return std::nullopt;
        std::optional<std::uint8_t> marker;
        while ((marker = file.At(++offset)) == kMarkerByte) {
        }
        if (!marker || *marker == 0 || *marker == kStartOfImage) return std::nullopt;
        ++offset;
        if (*marker == kEndOfImage) return std::max(offset, picturesAfter.value_or(0));
        if (IsRestart(*marker) || *marker == kArithmeticTemporary) continue;
        const auto length = file.Be(offset, 2);
        if (!length || *length < 2) return std::nullopt;
        const std::uint64_t segmentEnd = offset + *length;
        if (*marker == kApplication2 && !picturesAfter &&
            file.HasBytesAt(offset + 2, kMultiPictureId)) {
            picturesAfter = MultiPictureEnd(file, offset + 2 + kMultiPictureId.size());
        }
        if (*marker != kStartOfScan) {
            offset = segmentEnd;
            continue;
        }
        const auto dataEnd = EntropyDataEnd(file, segmentEnd);
        if (!dataEnd) return std::nullopt;
        offset = *dataEnd;
    }
}

}  // namespace korvane::signatures
