/*
 * Copies a found item's bytes out for a preview, either into a file in a folder or into the
 * caller's memory. PreviewFileName uses the extension to decide whether a file is written and
 * under which name. ExtractPreviewContents then drives CopyContents with the engine's reader and a
 * sink that writes to the file or the buffer, and it turns the preview callback into a percent
 * told after each chunk. CopyContents reads chunks the size of the walk buffer and stops at the
 * first empty read, sink error or non-zero progress answer.
 */
#include "engine/preview_extraction.h"

#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "engine/walk_buffer.h"
#include "platform/app_folders.h"
#include "platform/file.h"
#include "platform/paths.h"
#include "platform/text_encoding.h"
#include "results/categories.h"

namespace korvane::engine {
namespace {

// A document's preview path must stay below this many UTF-16 units, the same 260 as
// kPreviewPathCapacity.
constexpr std::size_t kPreviewPathLimit = 260;
constexpr std::string_view kPhotoPreviewName = "tmp.jpg";

}  // namespace

int PercentDone(std::uint64_t done, std::uint64_t size) {
    // Integer division rounds down: 1023 of 1024 bytes gives 99, and only done == size gives 100.
    return size == 0 ? 100 : static_cast<int>(done * 100 / size);
}

Status CopyContents(std::uint64_t size, const ContentReader& read,
                    const std::function<Status(std::span<const std::uint8_t>)>& sink,
                    const std::function<int(std::uint64_t done)>& progress) {
    std::vector<std::uint8_t> chunk(kWalkBufferBytes);
    // done advances by what each read delivered, which may be less than asked, so the next read
    // starts at that exact offset.
    for (std::uint64_t done = 0; done < size;) {
        const auto wanted =
            static_cast<std::size_t>(std::min<std::uint64_t>(chunk.size(), size - done));
        std::size_t delivered = 0;
        Status status = read(done, std::span(chunk.data(), wanted), delivered);
        // An empty read ends the copy even when it returned success; it then becomes
        // kErrorReadFault, so a short copy is never reported as success.
        if (delivered == 0)
            return status != platform::kSuccess ? status : platform::kErrorReadFault;
        if (status = sink(std::span<const std::uint8_t>(chunk.data(), delivered));
            status != platform::kSuccess) {
            return status;
        }
        done += delivered;
        if (progress) {
            // The progress answer itself becomes the result, so a stop from the callback reaches
            // the caller unchanged.
            if (const int answer = progress(done); answer != 0) return answer;
        }
    }
    return platform::kSuccess;
}

std::optional<std::string> PreviewFileName(std::string_view itemName, std::string_view folder) {
    // rfind takes the last dot, so for "a.tar.gz" the extension is "gz". A name with no dot never
    // gets a file and falls back to memory.
    const std::size_t dot = itemName.rfind('.');
    if (dot == std::string_view::npos) return std::nullopt;
    const std::string_view extension = itemName.substr(dot + 1);
    // Audio and video are checked before photos, so an extension in both lists gets the media
    // name.
    if (results::InList(extension, results::kAudioExtensions) ||
        results::InList(extension, results::kVideoExtensions)) {
        return std::string(kMediaPreviewName);
    }
    if (results::InList(extension, results::kPhotoExtensions)) {
        return std::string(kPhotoPreviewName);
    }
    if (results::InList(extension, results::kPreviewDocumentExtensions)) {
        std::string name = platform::SafeFileName(itemName);
        // The folder plus the made-safe name is measured in UTF-16 units; reaching the limit sends
        // the preview to memory instead of the file.
        if (platform::Utf16Length(std::string(folder) + name) >= kPreviewPathLimit)
            return std::nullopt;
        return name;
    }
    return std::nullopt;
}

Status ExtractPreviewContents(const results::ScanItem& item, const std::string& folder,
                              std::string& path, std::uint8_t* memory, std::uint32_t& byteCount,
                              results::PreviewProgressCallback callback, void* context,
                              const ContentReader& read) {
    // A '/' is added unless one is already there, so "/logs" and "/logs/" give the same target; an
    // empty folder stays empty and the target is then relative.
    const std::string directory = folder.empty() || folder.back() == '/' ? folder : folder + "/";
    const std::optional<std::string> fileName = PreviewFileName(item.name, directory);
    // A copy: fields of the packed record cannot be bound to references.
    const std::uint64_t fileSize = item.fileSize;
    // Gives an empty function when there is no callback, and CopyContents skips an empty one.
    // Otherwise the percent is passed second and the error slot stays 0.
    const auto progressOf = [&](std::uint64_t size) -> std::function<int(std::uint64_t)> {
        if (callback == nullptr) return {};
        return [=](std::uint64_t done) { return callback(context, PercentDone(done, size), 0); };
    };
    path.clear();
    Status status = platform::kSuccess;
    if (fileName) {
        const std::string target = directory + *fileName;
        platform::File file;
        status = platform::CreateDirectoryTree(directory, 0700);
        if (status == platform::kSuccess) {
            // A fresh file: never write through whatever had that name.
            ::unlink(target.c_str());
            status = platform::File::CreateForWriting(target, file, 0600);
        }
        if (status == platform::kSuccess) {
            status = CopyContents(
                fileSize, read,
                [&](std::span<const std::uint8_t> bytes) { return file.WriteAll(bytes); },
                progressOf(fileSize));
            file.Close();
            // path is set only after a complete copy; after a failure the partial file is deleted
            // and path stays empty.
            if (status == platform::kSuccess) {
                path = target;
            } else {
                ::unlink(target.c_str());
            }
        }
    } else {
        // Without memory the size is 0, so nothing is copied and byteCount becomes 0. Otherwise
        // the copy stops at the smaller of fileSize and byteCount: a 10000-byte item into a
        // 4096-byte buffer copies 4096.
        const std::uint64_t size =
            std::min<std::uint64_t>(fileSize, memory == nullptr ? 0 : byteCount);
        std::uint32_t placed = 0;
        status = CopyContents(
            size, read,
            [&](std::span<const std::uint8_t> bytes) {
                std::memcpy(memory + placed, bytes.data(), bytes.size());
                placed += static_cast<std::uint32_t>(bytes.size());
                return platform::kSuccess;
            },
            progressOf(size));
        byteCount = placed;
    }
    // Only a positive status gets this second, final call as (100, status); zero and negative
    // results get none.
    if (status > 0 && callback != nullptr) callback(context, 100, status);
    return status;
}

}  // namespace korvane::engine
