#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "app/found_item.h"
#include "app/preview_presentation.h"
#include "app/result_view.h"
#include "platform/errors.h"
#include "preview/document_view.h"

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

class MediaPlayer;

// How a preview ended.
struct PreviewOutcome {
    bool cancelled = false;  // the progress window ends with 2
    PreviewShown shown;      // what to present (kind kNothing when cancelled or failed)
};

// Copies a found item's contents out for its preview and works out what to
// show. Extract runs on one thread; RequestStop from any: the copy ends at
// its next chunk and leaves no partial file.
class PreviewSession {
public:
    // player, when given, is stopped before each preview: the media file it
    // plays is about to be replaced. tools: the converters' programs (the
    // installed ones unless a test gives others).
    explicit PreviewSession(ResultView& view, MediaPlayer* player = nullptr);
    PreviewSession(ResultView& view, MediaPlayer* player, preview::ConverterTools tools);
    ~PreviewSession();
    PreviewSession(const PreviewSession&) = delete;
    PreviewSession& operator=(const PreviewSession&) = delete;

    // Progress in percent goes to onProgress after each chunk.
    PreviewContents Extract(const FoundItem& item, const std::function<void(int)>& onProgress);
    void RequestStop() { stopRequested_.store(true); }

    // Runs extraction and presentation (conversion included, time-limited)
    // on the session's own worker thread; onProgress(percent) after each
    // chunk, then onDone once, both called on that worker (the window
    // posts them to itself). A folder is answered at once with MSG0904 and
    // extracts nothing. RequestStop() from any thread cancels: onDone gets
    // cancelled = true and no partial temporary file is left. Called from
    // the thread that owns the session, one preview at a time: a preview
    // still running is stopped and waited for first.
    void Start(const FoundItem& item, std::function<void(int percent)> onProgress,
               std::function<void(PreviewOutcome)> onDone);
    // Removes the temporary file of the last preview once it has been
    // presented, unless it is the media file a player may still be reading
    // (tmp.avi stays until the next preview or the end).
    void Discard();

private:
    static int OnProgress(void* context, int percent, int error);
    PreviewOutcome Run(const FoundItem& item, const std::function<void(int)>& onProgress);

    ResultView& view_;
    MediaPlayer* player_ = nullptr;
    preview::ConverterTools tools_;
    std::jthread worker_;
    // The files the last preview left in the scan-log folder.
    std::mutex lastFilesMutex_;
    std::vector<std::string> lastFiles_;
    const std::function<void(int)>* onProgress_ = nullptr;
    std::atomic<bool> stopRequested_{false};
};

}  // namespace korvane::app
