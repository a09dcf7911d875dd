// The time from the start of a preview to what it shows, for found files of
// a scanned image: preview_benchmark IMAGE NAME... scans IMAGE quickly, then
// previews each named file five times through the preview session, as the
// result page does (extraction, conversion and all), and prints the median
// in milliseconds. The scan log lives in a temporary folder. Run it
// through bench/preview.sh.
#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <future>
#include <string>
#include <vector>

#include "app/preview_session.h"
#include "app/result_view.h"
#include "app/scan_session.h"
#include "platform/paths.h"
#include "results/scan_log.h"

namespace {

using namespace korvane;
// The odd count keeps a single middle value: after sorting, index kRuns / 2, which is 2, is the
// median.
constexpr int kRuns = 5;

// Gives the word printed for the kind shown; a value outside the listed cases prints "?".
const char* KindName(app::PreviewShown::Kind kind) {
    switch (kind) {
        case app::PreviewShown::Kind::kNothing:
            return "nothing";
        case app::PreviewShown::Kind::kMessage:
            return "message";
        case app::PreviewShown::Kind::kText:
            return "text";
        case app::PreviewShown::Kind::kPicture:
            return "picture";
        case app::PreviewShown::Kind::kAudio:
            return "audio";
        case app::PreviewShown::Kind::kVideo:
            return "video";
    }
    return "?";
}

}  // namespace

int main(int argc, char** argv) {
    // The image and at least one name are required; otherwise the program prints its usage and
    // exits with 2.
    if (argc < 3) {
        std::fprintf(stderr, "usage: preview_benchmark IMAGE NAME...\n");
        return 2;
    }
    // mkdtemp rewrites the trailing XXXXXX in place, so it needs this writable copy. XDG_DATA_HOME
    // is set before DefaultScanLogFolder is first called below.
    std::string dataHome = (std::filesystem::temp_directory_path() / "korvane-preview-XXXXXX");
    if (::mkdtemp(dataHome.data()) == nullptr) return 1;
    ::setenv("XDG_DATA_HOME", dataHome.c_str(), 1);

    results::CScanLog log(results::DefaultScanLogFolder());
    app::SourceCatalogue catalogue(log);
    const std::string image = argv[1];
    const std::size_t source =
        catalogue.Add({.kind = app::SourceArea::Kind::kImage, .text = image, .imagePath = image});
    app::ScanSession scan(catalogue, source);
    // Run happens only if Prepare reports no problem; either failure exits with 1 before anything
    // is previewed.
    if (scan.Prepare(app::ScanMode::kQuick).problem != app::ScanSession::Problem::kNone ||
        scan.Run({}).status != platform::kSuccess) {
        std::fprintf(stderr, "preview_benchmark: cannot scan %s\n", argv[1]);
        return 1;
    }
    app::ResultView view(catalogue);
    // The empty filter lists this source's found items; each name below is matched by exact
    // equality, so the first item carrying that name is the one measured.
    const std::vector<app::FoundItem> found = view.ListByType({}, {source});
    app::PreviewSession session(
        view, nullptr,
        preview::InstalledConverterTools(platform::DirectoryPart(KORVANE_DOCUMENT_TEXT_PATH),
                                         results::DefaultScanLogFolder() + "/"));
    // A name the scan did not find sets the exit status to 1, but the remaining names are still
    // measured.
    int status = 0;
    for (int index = 2; index < argc; ++index) {
        const auto item = std::find_if(found.begin(), found.end(), [&](const app::FoundItem& f) {
            return f.name == argv[index];
        });
        if (item == found.end()) {
            std::fprintf(stderr, "preview_benchmark: the scan found no %s\n", argv[index]);
            status = 1;
            continue;
        }
        std::vector<double> milliseconds;
        app::PreviewShown shown;
        for (int run = 0; run < kRuns; ++run) {
            // The callback fulfils the promise and get() blocks until it does, so each time spans
            // from Start to the delivered outcome; the last run's outcome supplies the kind
            // printed.
            std::promise<app::PreviewOutcome> done;
            const auto start = std::chrono::steady_clock::now();
            session.Start(*item, {}, [&](app::PreviewOutcome outcome) { done.set_value(outcome); });
            shown = done.get_future().get().shown;
            milliseconds.push_back(
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                    .count());
            session.Discard();
        }
        // Once sorted, the front is the best time and the back is the worst.
        std::sort(milliseconds.begin(), milliseconds.end());
        std::printf("%-24s %10llu bytes  %-8s median %8.1f ms  (best %.1f, worst %.1f)\n",
                    argv[index], static_cast<unsigned long long>(item->size), KindName(shown.kind),
                    milliseconds[kRuns / 2], milliseconds.front(), milliseconds.back());
    }
    // Removes the temporary data folder, with the scan log inside it, once every name has been
    // handled.
    std::filesystem::remove_all(dataHome);
    return status;
}
