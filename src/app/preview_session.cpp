#include "app/preview_session.h"

#include "results/callbacks.h"

namespace korvane::app {

int PreviewSession::OnProgress(void* context, int percent, int) {
    auto* session = static_cast<PreviewSession*>(context);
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

}  // namespace korvane::app
