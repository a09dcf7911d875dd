#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "app/found_item.h"
#include "app/result_view.h"
#include "platform/errors.h"

namespace korvane::app {

// What a preview gets to show: a folder shows no contents; a file's
// contents went to a temporary file (pictures, sound and video, the
// documents and archives a converter reads) or to memory (the first
// kPreviewMemoryBytes of anything else).
struct PreviewContents {
    enum class Kind { kFolder, kFile, kMemory, kFailed } kind = Kind::kFailed;
    std::string path;
    std::vector<std::uint8_t> bytes;
    platform::Status status = platform::kSuccess;
};

inline constexpr std::uint32_t kPreviewMemoryBytes = 20 * 1024 * 1024;

// Copies a found item's contents out for its preview. Extract runs on one
// thread; RequestStop from any: the copy ends at its next chunk and leaves
// no partial file.
class PreviewSession {
public:
    explicit PreviewSession(ResultView& view) : view_(view) {}

    // Progress in percent goes to onProgress after each chunk.
    PreviewContents Extract(const FoundItem& item, const std::function<void(int)>& onProgress);
    void RequestStop() { stopRequested_.store(true); }

private:
    static int OnProgress(void* context, int percent, int error);

    ResultView& view_;
    const std::function<void(int)>* onProgress_ = nullptr;
    std::atomic<bool> stopRequested_{false};
};

}  // namespace korvane::app
