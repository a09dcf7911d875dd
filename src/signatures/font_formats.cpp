#include "signatures/font_formats.h"

#include <algorithm>
#include <limits>
#include <optional>

#include "signatures/format_bytes.h"

namespace korvane::signatures {
namespace {

constexpr std::string_view kVersion1("\x00\x01\x00\x00", 4);
constexpr std::size_t kTableCount = 4;
constexpr std::size_t kTableDirectory = 12;
constexpr std::size_t kTableRecordBytes = 16;
constexpr std::size_t kTableOffset = 8;
constexpr std::size_t kTableLength = 12;

// The offset table, then the table directory: records of four printable
// letters whose tables lie behind the directory. The order of the tables
// is the writer's choice (FontForge puts its timestamp table first), and
// the binary search fields may be zero for a power-of-two table count, so
// neither is looked at beyond a non-zero search range. Records past the
// bytes given are taken on the strength of those seen.
FileTypeId RecognizeTrueType(std::span<const std::uint8_t> bytes, CarveContext&) {
    if (bytes.size() < kTableDirectory + kTableRecordBytes ||
        !(HasBytesAt(bytes, 0, kVersion1) || HasBytesAt(bytes, 0, "true"))) {
        return FT_NONE;
    }
    const std::uint16_t tables = LoadBe16(bytes, kTableCount);
    constexpr std::size_t kSearchRange = 6;
    if (tables == 0 || LoadBe16(bytes, kSearchRange) == 0) return FT_NONE;
    const std::uint64_t directoryEnd = kTableDirectory + std::uint64_t{kTableRecordBytes} * tables;
    const auto isTagLetter = [](std::uint8_t byte) { return byte >= 0x20 && byte <= 0x7E; };
    for (std::size_t record = kTableDirectory;
         record < directoryEnd && record + kTableRecordBytes <= bytes.size();
         record += kTableRecordBytes) {
        const auto tag = bytes.subspan(record, 4);
        if (!std::ranges::all_of(tag, isTagLetter) ||
            LoadBe32(bytes, record + kTableOffset) < directoryEnd) {
            return FT_NONE;
        }
    }
    return FT_TTF;
}

// The largest table end, when the whole directory lies in the bytes, padded
// to four bytes: tables begin on four-byte boundaries, and writers pad the
// last one too, so that the file is whole words.
std::optional<std::uint64_t> LastTableEnd(std::span<const std::uint8_t> bytes) {
    const std::uint16_t tables = LoadBe16(bytes, kTableCount);
    if (tables == 0 || kTableDirectory + kTableRecordBytes * tables > bytes.size()) {
        return std::nullopt;
    }
    std::uint64_t end = 0;
    for (std::size_t record = kTableDirectory;
         record < kTableDirectory + kTableRecordBytes * tables; record += kTableRecordBytes) {
        end = std::max(end, std::uint64_t{LoadBe32(bytes, record + kTableOffset)} +
                                LoadBe32(bytes, record + kTableLength));
    }
    return (end + 3) / 4 * 4;
}

}  // namespace

const Recognizer kTrueTypeRecognizer{&RecognizeTrueType, {{0x00, 't'}, 2}};

std::uint64_t TrueTypeLength(std::span<const std::uint8_t> firstSector, CarveContext& context) {
    // A directory longer than the first sector is read from the first
    // 64 KiB of the file.
    std::optional<std::uint64_t> end = LastTableEnd(firstSector);
    if (!end) end = LastTableEnd(context.ReadFileStart());
    return DeclaredLength(end.value_or(0), std::numeric_limits<std::uint64_t>::max(),
                          context.SectorBytes());
}

}  // namespace korvane::signatures
