#pragma once

#include <cstdint>
#include <optional>

#include "signatures/file_stream.h"

namespace korvane::signatures {

// Where a JPEG picture that begins the file ends: just past the end of image
// marker that closes the outermost picture, found by following its segments
// by their lengths (the thumbnails inside Exif and other segments are passed
// over with them) and its entropy-coded data to the next marker. When the
// picture's multi-picture index names further pictures stored after it, as
// phones store previews and depth maps, the file ends with the last of them.
// None when the segments break off or the data runs past what the stream
// can read.
std::optional<std::uint64_t> JpegEnd(FileStream& file);

}  // namespace korvane::signatures
