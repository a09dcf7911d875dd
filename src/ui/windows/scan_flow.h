#pragma once

#include <cstddef>
#include <optional>
#include <vector>

#include "app/engine_factory.h"
#include "app/found_item.h"
#include "app/source_catalogue.h"
#include "ui/toolkit/window.h"
#include "ui/windows/main_wnd_pages.h"
#include "ui/windows/media_page.h"
#include "ui/windows/result_page.h"

namespace korvane::ui {

// The main window's way from a chosen source to its found files: the scan
// window over the current row's sources, then, once the scan has finished,
// the search window over the scanned sources with the chosen file types,
// and the found files handed to the result page.
class CScanFlow {
public:
    CScanFlow(toolkit::WindowImplBase& window, app::SourceCatalogue& sources, CMediaPage& media,
              CMainWndPages& pages, CResultPage& results);

    // BtnScan.
    void StartScan(app::ScanMode mode);
    // WM_SCAN_FINISHED: searches the scanned sources.
    void OnScanFinished();
    // WM_SEARCH_FINISHED: the found files go to the result page.
    void OnSearchFinished();

private:
    // The engine of the last scan's last source goes; a quick scan's
    // folder in the scan log with it (a deep scan's stays for resuming).
    void DiscardLastScan();
    std::vector<std::size_t> ScannedSourcesWithEngines() const;

    toolkit::WindowImplBase& window_;
    app::SourceCatalogue& sources_;
    CMediaPage& media_;
    CMainWndPages& pages_;
    CResultPage& results_;
    std::vector<std::size_t> scanned_;
    app::ScanMode lastMode_ = app::ScanMode::kDeep;
    std::vector<app::FoundItem> found_;
};

}  // namespace korvane::ui
