#pragma once

#include <string>

#include "app/preview_session.h"
#include "app/result_view.h"
#include "app/source_catalogue.h"
#include "preview/document_view.h"

namespace korvane::app::test {

// The preview fixture (one deleted file of each kind the preview shows,
// under Documents and Media), scanned once by the real quick scan, with
// the test's own scan log as the preview's folder.
class ScannedPreviewImage {
public:
    static ScannedPreviewImage& Get();

    ResultView& View() { return view_; }
    // The found file or folder of that name; fails the test when missing.
    FoundItem Item(const std::string& name);
    // The preview's folder, ending in "/".
    static std::string PreviewFolder();
    // The installed converters, but the document reader of the build tree.
    static preview::ConverterTools Tools();

private:
    ScannedPreviewImage();

    SourceCatalogue catalogue_;
    ResultView view_{catalogue_};
    std::size_t source_ = 0;
};

// Runs a preview to its end: what onDone gave, and how many progress
// reports came before it.
struct FinishedPreview {
    PreviewOutcome outcome;
    int progressReports = 0;
};
FinishedPreview PreviewToTheEnd(PreviewSession& session, const FoundItem& item,
                                const std::function<void(int)>& onProgress = {});

}  // namespace korvane::app::test
