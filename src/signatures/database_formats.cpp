#include "signatures/database_formats.h"

#include <algorithm>
#include <optional>

#include "signatures/format_bytes.h"
#include "signatures/measuring_walk.h"

namespace korvane::signatures {
namespace {

constexpr std::uint64_t kSqliteCap = 4 * kGiB;
constexpr std::size_t kPageSize = 16;
constexpr std::size_t kPayloadFractions = 21;
constexpr std::size_t kChangeCounter = 24;
constexpr std::size_t kPageCount = 28;
constexpr std::size_t kValidForChange = 92;
constexpr std::size_t kSqliteHeaderBytes = 100;
constexpr std::uint32_t kSmallestPage = 512;
constexpr std::uint32_t kLargestPage = 65536;

// The page size of the header: a power of two from 512 to 65,536 bytes,
// the largest written as 1.
std::optional<std::uint32_t> SqlitePageSize(std::span<const std::uint8_t> header) {
    const std::uint16_t stored = LoadBe16(header, kPageSize);
    const std::uint32_t size = stored == 1 ? kLargestPage : stored;
    if (size < kSmallestPage || size > kLargestPage || (size & (size - 1)) != 0) {
        return std::nullopt;
    }
    return size;
}

FileTypeId RecognizeSqlite(std::span<const std::uint8_t> bytes, CarveContext&) {
    return HasBytesAt(bytes, 0, std::string_view("SQLite format 3\0", 16)) ? FT_DB : FT_NONE;
}

FileTypeId RecognizeOutlookExpress(std::span<const std::uint8_t> bytes, CarveContext&) {
    return bytes.size() >= 16 && HasBytesAt(bytes, 0, "\xCF\xAD\x12\xFE") ? FT_DBX : FT_NONE;
}

// The file magic, then the client magic of a message store.
FileTypeId RecognizeOutlookData(std::span<const std::uint8_t> bytes, CarveContext&) {
    return bytes.size() >= 16 && HasBytesAt(bytes, 0, "!BDN") && HasBytesAt(bytes, 8, "SM")
               ? FT_PST
               : FT_NONE;
}

}  // namespace

const Recognizer kSqliteRecognizer{&RecognizeSqlite, {{'S'}, 1}};
const Recognizer kOutlookExpressRecognizer{&RecognizeOutlookExpress, {{0xCF}, 1}};
const Recognizer kOutlookDataRecognizer{&RecognizeOutlookData, {{'!'}, 1}};

std::uint64_t SqliteLength(std::span<const std::uint8_t> firstSector, CarveContext& context) {
    // The page count of the header is the database's size only when the
    // program that last wrote it kept it: it then stores the change counter
    // it wrote with beside it. The payload fractions are fixed.
    const std::optional<std::uint32_t> pageSize = SqlitePageSize(firstSector);
    if (firstSector.size() < kSqliteHeaderBytes || !pageSize ||
        !HasBytesAt(firstSector, kPayloadFractions, "\x40\x20\x20") ||
        LoadBe32(firstSector, kChangeCounter) != LoadBe32(firstSector, kValidForChange) ||
        LoadBe32(firstSector, kPageCount) == 0) {
        return MeasuringWalk(context, kSqliteCap);
    }
    return std::min(std::uint64_t{*pageSize} * LoadBe32(firstSector, kPageCount), kSqliteCap);
}

}  // namespace korvane::signatures
