#pragma once

#include <cstddef>

#include "ui/toolkit/window.h"
#include "ui/windows/page_mode.h"

namespace korvane::ui {

// The four pages of the main window (TabPage) and the controls around them
// that follow the page showing: the banner, the page header, the button
// bar and the step tabs. The step tabs show their pages through their own
// "selectchanged", which the window routes back to Show.
class CMainWndPages {
public:
    enum Page : int { kModePage = 0, kMediaPage = 1, kFileTypePage = 2, kResultPage = 3 };

    explicit CMainWndPages(toolkit::WindowImplBase& window) : window_(window) {}

    // The page TabPage shows.
    int Current() const;
    // Shows a page and sets the controls around it for the mode.
    void Show(Page page, PageMode mode);
    // Writes the texts of the page showing again in the current language.
    void RewriteTexts(PageMode mode);
    // BtnPrev: the page before, as the user came.
    void StepBack();
    // BtnNext: the page after; from the media page only once a source can
    // be scanned.
    void StepForward();
    // A scan starts: stepping back from its results leads to the page it
    // was started from.
    void NoteScanStart() { scannedFromTypePage_ = Current() == kFileTypePage; }
    // Found files have arrived: the result page becomes reachable and shows
    // how many there are.
    void ShowFoundFiles(std::size_t found);

private:
    // Selects a step tab, whose notification shows its page; a tab already
    // selected sends none, so its page is shown here.
    void SelectTab(const char* tab, Page page);

    toolkit::WindowImplBase& window_;
    PageMode mode_ = PageMode::kRecovery;
    bool scannedFromTypePage_ = false;
    std::size_t found_ = 0;
};

}  // namespace korvane::ui
