#include "signatures/database_formats.h"

#include "signatures/format_bytes.h"

namespace korvane::signatures {
namespace {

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

}  // namespace korvane::signatures
