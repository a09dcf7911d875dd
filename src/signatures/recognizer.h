#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "signatures/carve_context.h"
#include "signatures/file_type_id.h"

namespace korvane::signatures {

// The first bytes of sector a recogniser can accept, or any byte for
// formats whose signature lies further in. The table's dispatch relies on
// these being complete: a recogniser must answer FT_NONE for every sector
// whose first byte it does not list.
struct FirstBytes {
    std::array<std::uint8_t, 4> values{};
    std::uint8_t count = 0;
    bool any = false;
};
inline constexpr FirstBytes kAnyFirstByte{{}, 0, true};

// A recogniser looks at the bytes of one sector (the sector size, or fewer
// where a file system keeps a small file's data in its own records) and
// answers a type id or FT_NONE. It tests fixed bytes first, reads nothing
// beyond the bytes given, and reads further sectors through the context only
// where its format says so.
using RecognizeFunction = FileTypeId (*)(std::span<const std::uint8_t> bytes,
                                         CarveContext& context);
struct Recognizer {
    RecognizeFunction recognize = nullptr;
    FirstBytes firstBytes;
};

// The length in bytes of a file recognised at the context's file start
// sector, from its first sector's bytes; walks read on through the context.
using LengthRule = std::uint64_t (*)(std::span<const std::uint8_t> firstSector,
                                     CarveContext& context);

// One row of the recogniser table.
struct FileTypeEntry {
    // Lower case, without the dot.
    const char* extension;
    FileTypeId typeId;
    const Recognizer* recognizer;
    // None: a hit produces no file (executables, disk images).
    LengthRule lengthRule;
};

}  // namespace korvane::signatures
