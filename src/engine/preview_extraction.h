#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "platform/errors.h"
#include "results/callbacks.h"
#include "results/scan_item.h"

namespace korvane::engine {

using platform::Status;

// The file a preview hands to the media player, in the scan log folder.
inline constexpr std::string_view kMediaPreviewName = "tmp.avi";

// The file a preview of an item goes to, by the item's extension (the text
// after its last dot, lower-cased, looked for with its dot in the lists):
// "tmp.avi" for audio and video, else "tmp.jpg" for pictures, else the
// item's own name (made safe) for the documents and archives the preview
// converts; nothing, for memory, when none of these applies, or when a
// document's path in the folder would reach 260 UTF-16 units.
std::optional<std::string> PreviewFileName(std::string_view itemName, std::string_view folder);

// Delivers the next bytes of an item's contents: up to buffer.size() bytes
// from the given offset into the contents, with the count delivered. A
// count of 0 means nothing more can be read; the status says why.
using ContentReader = std::function<Status(std::uint64_t offset, std::span<std::uint8_t> buffer,
                                           std::size_t& delivered)>;

// Copies size bytes of contents into a sink in chunks of at most 64 KiB,
// telling progress after each chunk the bytes done; a non-zero answer of
// progress stops the copy and is the result. A read that delivers nothing
// ends the copy with its error (30 when it names none); a sink's error ends
// it too.
Status CopyContents(std::uint64_t size, const ContentReader& read,
                    const std::function<Status(std::span<const std::uint8_t>)>& sink,
                    const std::function<int(std::uint64_t done)>& progress);

// Percent of size that done is; 100 for an empty item.
int PercentDone(std::uint64_t done, std::uint64_t size);

// The copy every engine's ExtractPreview makes, given its own way of
// reading an item. With a file name for the item, the file in the folder
// (created 0600 where missing) is replaced by the item's fileSize bytes and
// path is set to it; otherwise up to byteCount bytes go to memory (none
// without memory) and byteCount is set to the bytes delivered, path left
// empty. Progress after each 64 KiB chunk: (context, done * 100 / size, 0).
// A non-zero answer stops the copy and is the result; an error is
// reported once more as (context, 100, error). A file whose copy did not
// succeed is deleted.
Status ExtractPreviewContents(const results::ScanItem& item, const std::string& folder,
                              std::string& path, std::uint8_t* memory, std::uint32_t& byteCount,
                              results::PreviewProgressCallback callback, void* context,
                              const ContentReader& read);

}  // namespace korvane::engine
