#pragma once

#include <cstdint>
#include <optional>

#include "signatures/file_stream.h"

namespace korvane::signatures {

// Where a ZIP archive that begins the file being measured ends, found by
// following its records: each local header to the end of its entry's data
// (by the sizes it gives, or, where they follow the data, by inflating it
// or finding the descriptor that gives them), the central directory, and
// the end of central directory record with its comment, which must name
// the central directory found. Entries stored inside, other archives among
// them, are passed over whole, so their own records never end the outer
// one. None when the records break off, contradict each other or run past
// what the stream can read.
std::optional<std::uint64_t> ZipArchiveEnd(FileStream& file);

}  // namespace korvane::signatures
