#pragma once

#include <cstdint>
#include <optional>

#include "signatures/file_stream.h"

namespace korvane::signatures {

// How deflated data is wrapped: as a gzip member (header, data, then the
// trailer with the checksum and size of the inflated bytes), or raw, as a
// ZIP entry holds it.
enum class DeflateWrapping { kGzipMember, kRaw };

// Where deflated data that starts at an offset of the file ends, found by
// inflating it: just past a gzip member's trailer (its checksum and size
// checked), or past the final block of raw data. None when the bytes are
// not such data or are damaged, when they run past what the stream can
// read, or when they inflate to more than 16 GiB: the work stays bounded.
std::optional<std::uint64_t> DeflateStreamEnd(FileStream& file, std::uint64_t start,
                                              DeflateWrapping wrapping);

}  // namespace korvane::signatures
