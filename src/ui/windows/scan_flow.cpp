/*
 * Leads the main window from a chosen source to its found files through two modal windows.
 * StartScan stores the current row's sources in scanned_, runs the scan window over them and
 * records the mode. The scan window posts WM_SCAN_FINISHED, and OnScanFinished then runs the
 * search window over those scanned sources that still have an engine, collecting into found_.
 * WM_SEARCH_FINISHED leads OnSearchFinished to show the page and hand found_ to the result page.
 * Each new StartScan first discards what the previous scan left.
 */
#include "ui/windows/scan_flow.h"

#include "app/file_type_choice.h"
#include "ui/popups/language_texts.h"
#include "ui/popups/message_box.h"
#include "ui/windows/scan_process_wnd.h"
#include "ui/windows/search_process_wnd.h"

namespace korvane::ui {
CScanFlow::CScanFlow(toolkit::WindowImplBase& window, app::SourceCatalogue& sources,
                     CMediaPage& media, CMainWndPages& pages, CResultPage& results)
    : window_(window), sources_(sources), media_(media), pages_(pages), results_(results) {}

void CScanFlow::DiscardLastScan() {
    // Before the first scan there is nothing to discard.
    if (scanned_.empty()) return;
    const std::size_t last = scanned_.back();
    engine::IFileRecoveryParse* engine = sources_.Engine(last);
    if (engine == nullptr) return;
    // The folder is read from the engine before the engine is dropped.
    const std::string folder = engine->ScanFolder();
    sources_.SetEngine(last, nullptr);
    // lastMode_ still holds the previous scan's mode here, because StartScan sets it only after
    // the scan window has ended.
    if (lastMode_ == app::ScanMode::kQuick && !folder.empty()) {
        sources_.ScanLog().DeleteScan(folder);
    }
}

void CScanFlow::StartScan(app::ScanMode mode) {
    std::vector<std::size_t> sources = media_.SourcesOfCurrentRow();
    if (!media_.SourceSelected() || sources.empty()) {
        CMessageBox::Show(MessageBoxKind::Information, &window_, MessageText("MSG0505"), 400, 160);
        return;
    }
    pages_.NoteScanStart();
    // Discarding reads the previous scan's scanned_ and lastMode_, so it must come before scanned_
    // is overwritten.
    DiscardLastScan();
    scanned_ = sources;

    media_.SetScanning(true);
    int result = 0;
    {
        CScanProcessWnd scanWindow(sources_, std::move(sources), mode);
        // If Create fails, result stays 0: no warning is shown, and scanning is still marked over.
        if (scanWindow.Create(&window_, 350, 250)) result = scanWindow.ShowModal();
    }
    lastMode_ = mode;
    // 3 is the scan window's result for a source that could not be scanned; no WM_SCAN_FINISHED
    // follows it.
    if (result == 3) {
        CMessageBox::Show(MessageBoxKind::Warning, &window_, MessageText("MSG0504"), 300, 160);
    }
    media_.SetScanning(false);
}

std::vector<std::size_t> CScanFlow::ScannedSourcesWithEngines() const {
    std::vector<std::size_t> scanned;
    for (const std::size_t source : scanned_) {
        // Sources whose engine is gone are left out of the search.
        if (sources_.Engine(source) != nullptr) scanned.push_back(source);
    }
    return scanned;
}

void CScanFlow::OnScanFinished() {
    std::vector<std::size_t> sources = ScannedSourcesWithEngines();
    // With no source left to search, the previous results stay on the page.
    if (sources.empty()) return;
    results_.Clear();
    // The search window writes into found_ through a reference, so it starts empty.
    found_.clear();
    CSearchProcessWnd searchWindow(sources_, std::move(sources), found_);
    searchWindow.SetSearchFilter(app::ChosenFileTypeFilter());
    if (searchWindow.Create(&window_, 370, 220)) searchWindow.ShowModal();
}

void CScanFlow::OnSearchFinished() {
    // The count is taken before found_ is moved away.
    const std::size_t count = found_.size();
    // The page shows first: the preview of the first file fits the pane.
    pages_.ShowFoundFiles(count);
    results_.Fill(std::move(found_));
    // A moved-from vector is valid but unspecified; clearing leaves it empty for the next search.
    found_.clear();
}

}  // namespace korvane::ui
