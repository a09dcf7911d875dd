#pragma once

#include <atomic>
#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "app/found_item.h"
#include "app/search_session.h"
#include "app/source_catalogue.h"
#include "ui/windows/pausable_work.h"
#include "ui/windows/stoppable_pop_up_wnd.h"

namespace korvane::ui {

// Posted to the window that opened the search window once the found files
// are in the list it was given.
inline constexpr toolkit::MessageId WM_SEARCH_FINISHED = 1026;

// The search window: collects the found files of the chosen types from the
// scanned sources, one source after the other, on a search session's
// worker, into one list sorted by name; shows the source and how far its
// listing is. Stop asks first; the listing waits while the question is
// open, and what was listed before a confirmed stop is kept. Modal result:
// 1 when the search ran through, 2 when it was stopped; either way the
// list is filled and WM_SEARCH_FINISHED posted to the opener. The opener
// deletes it.
class CSearchProcessWnd : public CStoppablePopUpWnd {
public:
    // The window posts these to itself.
    static constexpr toolkit::MessageId kSourceMessage = toolkit::WM_USER + 321;
    static constexpr toolkit::MessageId kProgressMessage = toolkit::WM_USER + 322;
    static constexpr toolkit::MessageId kEndedMessage = toolkit::WM_USER + 323;

    // found receives the files; it must outlive the window.
    CSearchProcessWnd(app::SourceCatalogue& catalogue, std::vector<std::size_t> sources,
                      std::vector<app::FoundItem>& found);
    ~CSearchProcessWnd() override;

    // The file-type page's wildcards ("*.jpg|*.png"), kept in the escaped
    // form the listing takes.
    void SetSearchFilter(const std::string& wildcards);

protected:
    std::string GetWindowClassName() const override { return "UISearchProcessWnd"; }
    void OnWindowInit() override;
    void OnClick(toolkit::TNotifyUI& msg) override;
    toolkit::LResult HandleMessage(toolkit::MessageId message, toolkit::WParam wParam,
                                   toolkit::LParam lParam, bool& handled) override;
    void OnFinalMessage() override {}

private:
    std::string StageText(std::size_t source) const;
    void ShowProgress();
    void OnEnded();
    void AskToStop() override;

    app::SourceCatalogue& catalogue_;
    std::vector<std::size_t> sources_;
    std::vector<app::FoundItem>& found_;
    std::string filter_;
    PausableWork work_;
    std::atomic<int> percent_{0};
    bool asking_ = false;
    bool endedWhileAsking_ = false;
    // Last: destroyed first, so that its worker has ended before the rest.
    std::unique_ptr<app::SearchSession> session_;
};

}  // namespace korvane::ui
