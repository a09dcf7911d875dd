#pragma once

#include <string>
#include <string_view>

namespace korvane::results {

// Names of the preview temporaries for pictures and for sound and video.
inline constexpr std::string_view kPreviewPictureName = "tmp.jpg";
inline constexpr std::string_view kPreviewMediaName = "tmp.avi";
// A document copy is not made at a path of this many UTF-16 units or more.
inline constexpr std::size_t kPreviewPathLimit = 260;

// Where the preview of a found file goes, by its extension (lower-cased,
// with its dot, looked for in the category lists): audio and video to
// "tmp.avi", pictures to "tmp.jpg", documents and archives to a copy with
// the item's safe name, all in the given folder (the scan log folder).
// Empty: into memory (no extension, another type, or a document path that
// would be too long).
std::string PreviewTargetPath(std::string_view itemName, std::string_view folder);

}  // namespace korvane::results
