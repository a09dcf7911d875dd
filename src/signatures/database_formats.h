#pragma once

#include "signatures/recognizer.h"

namespace korvane::signatures {

// Databases and mail stores: SQLite, Outlook Express mailboxes and Outlook
// data files. The mail stores' walks are plain ones.
extern const Recognizer kSqliteRecognizer;
extern const Recognizer kOutlookExpressRecognizer;
extern const Recognizer kOutlookDataRecognizer;

// Page size times page count from the header, when the header's count is
// kept; otherwise to the next file, at most 4 GiB.
std::uint64_t SqliteLength(std::span<const std::uint8_t> firstSector, CarveContext& context);

}  // namespace korvane::signatures
