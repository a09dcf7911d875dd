#pragma once

#include <atomic>
#include <mutex>

#include "app/found_item.h"
#include "app/preview_session.h"
#include "ui/windows/pausable_work.h"
#include "ui/windows/stoppable_pop_up_wnd.h"

namespace korvane::ui {

// The preview's progress window: reads a found file's contents for the
// preview pane on the preview session's worker, and prepares what the pane
// is to show (a document's text, an archive's listing), showing the file
// and how far the reading is. Cancel (or closing) asks first; the reading
// waits while the question is open. Modal result: 1 when the preview is
// ready (Outcome), 2 when it was stopped, which shows nothing. The opener
// deletes it.
class CPreviewProcessWnd : public CStoppablePopUpWnd {
public:
    // The window posts these to itself from the worker.
    static constexpr toolkit::MessageId kProgressMessage = toolkit::WM_USER + 331;
    static constexpr toolkit::MessageId kDoneMessage = toolkit::WM_USER + 332;
    static constexpr int kWidth = 370;
    static constexpr int kHeight = 220;

    // session must outlive the window.
    CPreviewProcessWnd(app::PreviewSession& session, app::FoundItem item);
    ~CPreviewProcessWnd() override;

    // What the pane is to show once the window ended with 1.
    const app::PreviewOutcome& Outcome() const { return outcome_; }

protected:
    std::string GetWindowClassName() const override { return "UIPreviewProcessWnd"; }
    void OnWindowInit() override;
    void OnClick(toolkit::TNotifyUI& msg) override;
    toolkit::LResult HandleMessage(toolkit::MessageId message, toolkit::WParam wParam,
                                   toolkit::LParam lParam, bool& handled) override;
    void OnFinalMessage() override {}

private:
    // On the worker.
    void Progress(int percent);
    void Done(app::PreviewOutcome outcome);
    // On the window's thread.
    void ShowProgress();
    void OnDone();
    void AskToStop() override;

    app::PreviewSession& session_;
    app::FoundItem item_;
    PausableWork work_;
    std::atomic<int> percent_{0};
    // Written by the worker once, read by the window after kDoneMessage.
    std::mutex outcomeLock_;
    app::PreviewOutcome outcome_;
    bool done_ = false;
    bool asking_ = false;
    bool doneWhileAsking_ = false;
};

}  // namespace korvane::ui
