#pragma once

#include <cstdint>
#include <span>

namespace korvane::fat {

// Whether one sector looks like a run of directory entries, as the deep
// scan and the formatted-volume sweep ask of every sector: each 32-byte
// slot must be a plausible entry with a decodable creation time and a
// clean, left-aligned short name whose double-byte characters come whole;
// long-name parts must agree on their checksum with the short entry they
// precede; the first free slot must be followed by zeros only. The first
// slot of a subdirectory (".") is not clean, so directory starts are not
// taken here. Fewer than 32 bytes pass.
bool IsDirectorySector(std::span<const std::uint8_t> bytes);

}  // namespace korvane::fat
