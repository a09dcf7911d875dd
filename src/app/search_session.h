#pragma once

#include <atomic>
#include <cstddef>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "app/found_item.h"
#include "app/source_catalogue.h"

namespace korvane::app {

// The search that follows a scan: the engines of the scanned sources list
// the files of a type filter one source after the other, on a worker, into
// one list sorted by name across the sources.
//
// The engines belong to the worker from Start until Wait has returned: the
// thread that owns the catalogue neither scans nor lists meanwhile.
// Start, Wait and Found are called by that thread; RequestStop from any
// thread; the callbacks run on the worker.
class SearchSession {
public:
    struct Callbacks {
        // Before a source's listing, with its place in the list of sources.
        std::function<void(std::size_t position)> onSource;
        // A source's listing has got this far (0-100).
        std::function<void(int percent)> onProgress;
        // The search has ended, stopped or not.
        std::function<void()> onEnded;
    };

    // The filter is the engines' listing filter: "*.jpg|*.png" or its
    // escaped form ".\.jpg|.\.png"; empty lists nothing.
    SearchSession(SourceCatalogue& catalogue, std::vector<std::size_t> sources,
                  std::string filter);
    ~SearchSession();
    SearchSession(const SearchSession&) = delete;
    SearchSession& operator=(const SearchSession&) = delete;

    void Start(Callbacks callbacks);
    // The listing under way ends at its next progress report, and every
    // later source's at its first: what was listed so far is kept.
    void RequestStop() { stopRequested_.store(true); }
    bool StopRequested() const { return stopRequested_.load(); }
    // Waits for the end; the found files with their folder paths, sorted by
    // name across the sources.
    std::vector<FoundItem> Wait();

private:
    static int OnListProgress(void* context, int percent, int);
    void List();

    SourceCatalogue& catalogue_;
    std::vector<std::size_t> sources_;
    std::string filter_;
    Callbacks callbacks_;
    std::atomic<bool> stopRequested_{false};
    std::vector<results::ScanItem> records_;
    std::vector<FoundItem> found_;
    std::jthread worker_;
};

}  // namespace korvane::app
