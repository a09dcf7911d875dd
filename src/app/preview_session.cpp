/*
 * Runs one preview at a time on a worker thread. Start stops and joins the previous worker,
 * deletes its files and stops the player; the new worker's Run then extracts the item through its
 * engine, presents the contents and records the temporary files left behind. The engine's progress
 * callback reaches the session through a context pointer, and its return value carries
 * cancellation back. lastFiles_ is shared by the worker and Discard under a mutex.
 */
#include "app/preview_session.h"

#include <unistd.h>

#include "app/media_player.h"
#include "engine/preview_extraction.h"
#include "platform/app_folders.h"
#include "platform/paths.h"
#include "results/callbacks.h"
#include "results/scan_log.h"

namespace korvane::app {
namespace {

std::string ScanLogFolderWithSlash() { return results::DefaultScanLogFolder() + "/"; }

}  // namespace

PreviewSession::PreviewSession(ResultView& view, MediaPlayer* player)
    : PreviewSession(
          view, player,
          preview::InstalledConverterTools(platform::ProgramFolder(), ScanLogFolderWithSlash())) {}

PreviewSession::PreviewSession(ResultView& view, MediaPlayer* player, preview::ConverterTools tools)
    : view_(view), player_(player), tools_(std::move(tools)) {}

// The worker is joined before Discard, so no file can be recorded after the deletion.
PreviewSession::~PreviewSession() {
    RequestStop();
    if (worker_.joinable()) worker_.join();
    Discard();
}

int PreviewSession::OnProgress(void* context, int percent, int) {
    auto* session = static_cast<PreviewSession*>(context);
    // Returning RECOVERY_CANCELLED asks the engine to stop; otherwise progress is forwarded only
    // while Extract has onProgress_ set.
    if (session->stopRequested_.load()) return platform::RECOVERY_CANCELLED;
    if (session->onProgress_ != nullptr && *session->onProgress_) (*session->onProgress_)(percent);
    return 0;
}

PreviewContents PreviewSession::Extract(const FoundItem& item,
                                        const std::function<void(int)>& onProgress) {
    PreviewContents contents;
    if (item.isDirectory) {
        contents.kind = PreviewContents::Kind::kFolder;
        return contents;
    }
    engine::IFileRecoveryParse* engine = view_.EngineOf(item);
    if (engine == nullptr) {
        contents.status = platform::kErrorInvalidParameter;
        return contents;
    }
    onProgress_ = &onProgress;
    // byteCount carries the buffer's capacity into the engine and the count written out of it. The
    // bytes are kept, trimmed to that count, only when no path was written.
    contents.bytes.resize(kPreviewMemoryBytes);
    std::uint32_t byteCount = kPreviewMemoryBytes;
    contents.status = engine->ExtractPreview(&item.record, contents.path, contents.bytes.data(),
                                             byteCount, &OnProgress, this);
    onProgress_ = nullptr;
    contents.bytes.resize(contents.path.empty() ? byteCount : 0);
    contents.bytes.shrink_to_fit();
    if (contents.status != platform::kSuccess) {
        contents.kind = PreviewContents::Kind::kFailed;
    } else {
        contents.kind =
            contents.path.empty() ? PreviewContents::Kind::kMemory : PreviewContents::Kind::kFile;
    }
    return contents;
}

void PreviewSession::Start(const FoundItem& item, std::function<void(int percent)> onProgress,
                           std::function<void(PreviewOutcome)> onDone) {
    RequestStop();
    if (worker_.joinable()) worker_.join();
    Discard();
    // The player may be reading the media file this preview replaces.
    if (player_ != nullptr) player_->Stop();
    // The flag is cleared only after the old worker was joined, so the stop meant for that worker
    // is not lost and does not cancel the new one.
    stopRequested_.store(false);
    worker_ = std::jthread([this, item, onProgress = std::move(onProgress),
                            onDone = std::move(onDone)] { onDone(Run(item, onProgress)); });
}

PreviewOutcome PreviewSession::Run(const FoundItem& item,
                                   const std::function<void(int)>& onProgress) {
    PreviewOutcome outcome;
    const PreviewContents contents = Extract(item, onProgress);
    outcome.cancelled = contents.status == platform::RECOVERY_CANCELLED;
    outcome.shown = PresentContents(item, contents, tools_);
    std::lock_guard lock(lastFilesMutex_);
    if (!contents.path.empty()) lastFiles_.push_back(contents.path);
    // The PDF's picture is a file of its own, as private as the document.
    if (outcome.shown.kind == PreviewShown::Kind::kPicture && outcome.shown.path != contents.path)
        lastFiles_.push_back(outcome.shown.path);
    return outcome;
}

void PreviewSession::Discard() {
    std::lock_guard lock(lastFilesMutex_);
    for (const std::string& path : lastFiles_) {
        // The media preview file stays, because a player may still be reading it; every other
        // recorded file is deleted and the list is emptied.
        if (platform::FileNamePart(path) != engine::kMediaPreviewName) ::unlink(path.c_str());
    }
    lastFiles_.clear();
}

}  // namespace korvane::app
