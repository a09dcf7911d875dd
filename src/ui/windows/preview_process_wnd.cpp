/*
 * Reads a file for the preview on the preview session's worker while this modal window shows how
 * far the reading is. OnWindowInit starts the session with two callbacks that run on the worker:
 * Progress stores the percent in an atomic and Done stores the outcome under outcomeLock_, and
 * each then posts a message to the window. HandleMessage turns those messages into ShowProgress
 * and OnDone on the window's thread. A stop question goes through work_. An end that arrives while
 * the question is open is held in doneWhileAsking_ and handled once the question closes.
 */
#include "ui/windows/preview_process_wnd.h"

#include "ui/languages/message_format.h"
#include "ui/popups/language_texts.h"
#include "ui/popups/message_box.h"
#include "ui/toolkit/progress.h"

namespace korvane::ui {

using toolkit::LResult;
using toolkit::MessageId;
using toolkit::WParam;

CPreviewProcessWnd::CPreviewProcessWnd(app::PreviewSession& session, app::FoundItem item)
    : session_(session), item_(std::move(item)) {
    SetSkin("PreviewProcessWnd.xml");
}

// The window closes only once the worker has handed over its outcome, its
// last call into the window.
CPreviewProcessWnd::~CPreviewProcessWnd() = default;

void CPreviewProcessWnd::OnWindowInit() {
    ApplySection("PreviewProcessWnd");
    if (toolkit::CControlUI* title = FindControl("Title")) SetWindowTitle(title->GetText());
    FindControl("FileName")->SetText(item_.name);
    FindControl("FileName")->SetToolTip(item_.name);
    FindControl("stage")->SetText(FormatText("%s %s", MessageText("MSG0902"), item_.name));
    // Both callbacks capture this and run on the worker. They touch only percent_, outcome_ under
    // its lock, and PostMessage, so all control updates happen on the window's thread.
    session_.Start(
        item_, [this](int percent) { Progress(percent); },
        [this](app::PreviewOutcome outcome) { Done(std::move(outcome)); });
}

// A message is posted only when work_.Report returns true. ShowProgress reads percent_ when the
// message is handled, so several reports between two messages show only the latest value.
void CPreviewProcessWnd::Progress(int percent) {
    // Waits here while the stop question is open.
    if (work_.Report([&] { percent_.store(percent); })) PostMessage(kProgressMessage);
}

// The outcome is in place under the lock before the message is posted, so OnDone always finds it.
void CPreviewProcessWnd::Done(app::PreviewOutcome outcome) {
    {
        const std::lock_guard lock(outcomeLock_);
        outcome_ = std::move(outcome);
    }
    PostMessage(kDoneMessage);
}

void CPreviewProcessWnd::ShowProgress() {
    // A single atomic load: the worker may already have stored a newer value since the message was
    // posted.
    const int percent = percent_.load();
    FindControl("percent")->SetText(FormatText("%s %d%%", MessageText("MSG0901"), percent));
    FindControl<toolkit::CProgressUI>("progress")->SetValue(percent);
}

void CPreviewProcessWnd::OnDone() {
    // Closing now would end the window while its stop question is still open. The end is
    // remembered, and AskToStop calls OnDone once the question closes.
    if (asking_) {
        doneWhileAsking_ = true;
        return;
    }
    done_ = true;
    // A stop counts whether the user confirmed it or the session itself reports the preview as
    // cancelled.
    bool stopped = work_.StopConfirmed();
    {
        const std::lock_guard lock(outcomeLock_);
        stopped = stopped || outcome_.cancelled;
        // A stopped preview shows nothing, even one that ended meanwhile.
        if (stopped) outcome_ = {.cancelled = true};
    }
    Close(stopped ? toolkit::IDCANCEL : toolkit::IDOK);
}

void CPreviewProcessWnd::AskToStop() {
    // Nothing is asked once the end has been handled, while a question is already open, or after a
    // stop has been confirmed.
    if (done_ || asking_ || work_.StopConfirmed()) return;
    asking_ = true;
    EnableWindow(false);
    // The lambda runs inside AskToStop while worker reports are held back. The bool it returns
    // tells work_ whether the user chose to stop.
    work_.AskToStop([this] {
        const bool stop = CMessageBox::Show(MessageBoxKind::Question, this, MessageText("MSG0903"),
                                            350, 160) == toolkit::IDOK;
        // Before the worker may go on: its next chunk ends the reading.
        if (stop) session_.RequestStop();
        return stop;
    });
    asking_ = false;
    EnableWindow(true);
    // Handles the end that the worker delivered during the question, now that the window is usable
    // again.
    if (doneWhileAsking_) {
        doneWhileAsking_ = false;
        OnDone();
    }
}

void CPreviewProcessWnd::OnClick(toolkit::TNotifyUI& msg) {
    const std::string& name = msg.pSender->GetName();
    // Neither button closes the window directly; both go through the stop question.
    if (name == "closebtn" || name == "cancelbtn") AskToStop();
}

LResult CPreviewProcessWnd::HandleMessage(MessageId message, WParam, toolkit::LParam,
                                          bool& handled) {
    // Only the two self-posted messages are claimed. For everything else, handled is set back to
    // false so the base window processes it.
    handled = true;
    if (message == kProgressMessage) {
        ShowProgress();
    } else if (message == kDoneMessage) {
        OnDone();
    } else {
        handled = false;
    }
    return 0;
}

}  // namespace korvane::ui
