#pragma once

#include <cstdint>
#include <optional>

#include "signatures/file_stream.h"

namespace korvane::signatures {

// Where a picture file ends by its own records, read through the reader
// from the file's first byte; none when they are damaged or claim more than
// the reader's limit.

// Classic TIFF in either byte order: the furthest byte any directory, any
// value stored outside its entry, strip, tile or embedded JPEG reaches,
// following the directory chain and the sub-, Exif, GPS and
// interoperability directories.
std::optional<std::uint64_t> TiffEnd(FileStream& file);

// Photoshop documents and large documents: the header, the colour mode,
// image resource and layer sections, each with its length, and the merged
// image, raw or run-length coded.
std::optional<std::uint64_t> PsdEnd(FileStream& file);

}  // namespace korvane::signatures
