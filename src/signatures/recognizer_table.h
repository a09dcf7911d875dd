#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "signatures/recognizer.h"

namespace korvane::signatures {

// The recogniser table in its fixed order: where two formats could claim
// the same sector, the earlier row wins. Rows that share a recogniser and a
// length rule stand next to each other; the first of them gives found files
// their extension.
std::span<const FileTypeEntry> FileTypeTable();

// The first answer other than FT_NONE (and other than ignoredType) that the
// table's recognisers give for a sector, tried in table order; FT_NONE when
// none accepts it. The recognisers that cannot accept the sector's first
// byte are not asked, so a sector costs a few compares.
FileTypeId LookupFileType(std::span<const std::uint8_t> sector, CarveContext& context,
                          FileTypeId ignoredType = FT_NONE);

// The same answer, found by asking every row in order: the reference the
// dispatch is checked against.
FileTypeId LookupFileTypeInTableOrder(std::span<const std::uint8_t> sector, CarveContext& context,
                                      FileTypeId ignoredType = FT_NONE);

// The first row of a type id, which names and measures its files; null for
// FT_NONE and unknown ids.
const FileTypeEntry* FirstRowOfType(FileTypeId type);
// The first row of an extension, compared without regard to case; null
// when the table has none.
const FileTypeEntry* FindRowByExtension(std::string_view extension);

}  // namespace korvane::signatures
