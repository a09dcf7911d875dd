/*
 * Builds one scanned preview fixture that the whole test process shares, plus a helper that runs a
 * preview session to its end. On first use, the fixture adds the image to a catalogue and runs the
 * real quick scan on it once. Later, Item walks the result tree for a name. PreviewToTheEnd blocks
 * on a promise that the session's done callback fulfils, and counts progress callbacks on the way.
 */
#include "preview_test_support.h"

#include <gtest/gtest.h>

#include <future>

#include "app/scan_session.h"
#include "platform/paths.h"
#include "results/scan_log.h"
#include "support/engine_test_support.h"
#include "support/fixtures.h"

namespace korvane::app::test {

ScannedPreviewImage& ScannedPreviewImage::Get() {
    // A function-local static, so the scan runs on the first Get and every later caller reuses its
    // results.
    static ScannedPreviewImage image;
    return image;
}

ScannedPreviewImage::ScannedPreviewImage() : catalogue_(korvane::test::TestScanLog()) {
    const std::string image = korvane::test::FixturePath("preview.img");
    source_ = catalogue_.Add({.kind = SourceArea::Kind::kImage, .text = image, .imagePath = image});
    ScanSession session(catalogue_, source_);
    EXPECT_EQ(session.Prepare(ScanMode::kQuick).problem, ScanSession::Problem::kNone);
    EXPECT_EQ(session.Run({}).status, platform::kSuccess);
}

FoundItem ScannedPreviewImage::Item(const std::string& name) {
    FoundItem found;
    // The walk visits every item, so if several items share the name, the last one visited wins;
    // the depth argument is ignored.
    view_.WalkTree(source_, [&](const FoundItem& item, std::uint32_t) {
        if (item.name == name) found = item;
    });
    // When nothing matched, found keeps its default name, and the check fails with the missing
    // name in its message.
    EXPECT_EQ(found.name, name) << "the scan found no " << name;
    return found;
}

std::string ScannedPreviewImage::PreviewFolder() {
    // The result is discarded; the call is made only so that its setup happens before the default
    // scan log folder is read.
    korvane::test::TestScanLog();
    return results::DefaultScanLogFolder() + "/";
}

preview::ConverterTools ScannedPreviewImage::Tools() {
    return preview::InstalledConverterTools(platform::DirectoryPart(KORVANE_DOCUMENT_TEXT_PATH),
                                            PreviewFolder());
}

FinishedPreview PreviewToTheEnd(PreviewSession& session, const FoundItem& item,
                                const std::function<void(int)>& onProgress) {
    FinishedPreview finished;
    std::promise<PreviewOutcome> done;
    session.Start(
        item,
        [&](int percent) {
            // Counts each report before forwarding it, so the count holds even when no onProgress
            // is given.
            ++finished.progressReports;
            if (onProgress) onProgress(percent);
        },
        [&](PreviewOutcome outcome) { done.set_value(std::move(outcome)); });
    // The lambdas capture finished and done by reference, so this blocking get keeps them alive
    // until onDone has run.
    finished.outcome = done.get_future().get();
    return finished;
}

}  // namespace korvane::app::test
