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

// The offset table, then the table directory; the first table right behind
// it must begin with a version 1.0, as the header tables do.
FileTypeId RecognizeTrueType(std::span<const std::uint8_t> bytes, CarveContext&) {
    if (bytes.size() < 16 || !HasBytesAt(bytes, 0, kVersion1)) return FT_NONE;
    const std::uint16_t tables = LoadBe16(bytes, kTableCount);
    // Search range, entry selector and range shift.
    if (tables == 0 || LoadBe16(bytes, 6) == 0 || LoadBe16(bytes, 8) == 0 ||
        LoadBe16(bytes, 10) == 0) {
        return FT_NONE;
    }
    const std::size_t directoryEnd = kTableDirectory + kTableRecordBytes * tables;
    return HasBytesAt(bytes, directoryEnd, kVersion1) ? FT_TTF : FT_NONE;
}

// The largest table end, when the whole directory lies in the bytes.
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
    return end;
}

}  // namespace

const Recognizer kTrueTypeRecognizer{&RecognizeTrueType, {{0x00}, 1}};

std::uint64_t TrueTypeLength(std::span<const std::uint8_t> firstSector, CarveContext& context) {
    // A directory longer than the first sector is read from the first
    // 64 KiB of the file.
    std::optional<std::uint64_t> end = LastTableEnd(firstSector);
    if (!end) end = LastTableEnd(context.ReadFileStart());
    return DeclaredLength(end.value_or(0), std::numeric_limits<std::uint64_t>::max(),
                          context.SectorBytes());
}

}  // namespace korvane::signatures
