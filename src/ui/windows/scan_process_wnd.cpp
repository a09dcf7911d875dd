/*
 * Scans a list of catalogue sources one at a time in a modal window, driven by messages it posts
 * to itself and handles on the window's thread. OnWindowInit posts kNextSourceMessage;
 * ScanNextSource makes a ScanSession for sources_[next_], whose worker stores progress through
 * KeepProgress and announces its end with kSourceEndedMessage. OnSourceEnded waits for the
 * session, adds its unreadable sectors and shortfall to the run's totals, and either starts the
 * next source or calls Finish, which warns, posts WM_SCAN_FINISHED and closes. While the stop
 * question is open, asking_ holds back a source end through endedWhileAsking_.
 */
#include "ui/windows/scan_process_wnd.h"

#include "app/file_type_choice.h"
#include "ui/formatting/display_text.h"
#include "ui/languages/message_format.h"
#include "ui/popups/language_texts.h"
#include "ui/popups/message_box.h"
#include "ui/toolkit/progress.h"

namespace korvane::ui {

using toolkit::LResult;
using toolkit::MessageId;
using toolkit::WParam;

CScanProcessWnd::CScanProcessWnd(app::SourceCatalogue& catalogue, std::vector<std::size_t> sources,
                                 app::ScanMode mode, app::EngineMaker makeEngine)
    : catalogue_(catalogue),
      sources_(std::move(sources)),
      mode_(mode),
      makeEngine_(std::move(makeEngine)) {
    SetSkin("ScanProcessWnd.xml");
}

CScanProcessWnd::~CScanProcessWnd() = default;

void CScanProcessWnd::OnWindowInit() {
    ApplySection("ScanWnd");
    if (toolkit::CControlUI* title = FindControl("Title")) SetWindowTitle(title->GetText());
    // The first source is made once the modal run has started, so that a
    // question about it has the window to come back to.
    PostMessage(kNextSourceMessage);
}

std::string CScanProcessWnd::StageText(std::size_t source) const {
    const app::SourceArea& area = catalogue_.Area(source);
    if (area.kind == app::SourceArea::Kind::kImage) {
        return FormatText("%s %s", MessageText("MSG0703"), area.imagePath);
    }
    // Partitions here have no drive letters: they go by their running number.
    return FormatText(MessageText("MSG0702"), static_cast<int>(area.row));
}

void CScanProcessWnd::ScanNextSource() {
    // After the last source, or with an empty list, the run finishes at once.
    if (next_ >= sources_.size()) {
        Finish();
        return;
    }
    // next_ advances before the session starts, so the source's end leads on to the following one.
    const std::size_t source = sources_[next_++];
    FindControl("stage")->SetText(StageText(source));
    FindControl("stage")->SetToolTip(StageText(source));
    // OnSourceEnded resets the previous session before calling here, so only one session runs at a
    // time.
    session_ = std::make_unique<app::ScanSession>(catalogue_, source, makeEngine_);
    // A failed Prepare ends the whole run with result 3 and skips Finish: no warnings, no
    // WM_SCAN_FINISHED, later sources unscanned.
    if (session_->Prepare(mode_).problem != app::ScanSession::Problem::kNone) {
        session_.reset();
        Close(3);
        return;
    }
    // Only a deep scan with a saved scan to offer asks, and the answer is given before Start.
    if (mode_ == app::ScanMode::kDeep && session_->SavedScanOffer()) AskToResume();
    session_->ListLiveFiles(app::LiveFilesChosen());
    // Both callbacks run on the worker and only store or post; controls are touched in
    // ShowProgress and OnSourceEnded on the window's thread.
    session_->Start([this](const app::ScanProgressEvent& event) { KeepProgress(event); },
                    [this] { PostMessage(kSourceEndedMessage); });
}

void CScanProcessWnd::AskToResume() {
    // The window hides while the question shows; the question is parented to the opener.
    ShowWindow(false);
    const bool resume = CMessageBox::Show(MessageBoxKind::Question, GetParentWindow(),
                                          MessageText("MSG1206"), 350, 160) == toolkit::IDOK;
    session_->AnswerResume(resume ? app::ResumeAnswer::kResume : app::ResumeAnswer::kRestart);
    ShowWindow(true, true);
}

void CScanProcessWnd::KeepProgress(const app::ScanProgressEvent& event) {
    // The event is stored under reportLock_ because ShowProgress reads it on the window's thread;
    // a progress message is posted only when Report returns true.
    const bool kept = work_.Report([&] {
        const std::lock_guard lock(reportLock_);
        report_ = event;
    });
    if (kept) PostMessage(kProgressMessage);
}

void CScanProcessWnd::ShowProgress() {
    // The report is copied under the lock so that the control updates below run without holding
    // it.
    app::ScanProgressEvent report;
    {
        const std::lock_guard lock(reportLock_);
        report = report_;
    }
    FindControl<toolkit::CProgressUI>("progress")->SetValue(report.percent);
    FindControl("percent")->SetText(FormatText("%s %d%%", MessageText("MSG0704"), report.percent));
    // A negative secondsLeft shows a fixed text instead of a duration.
    FindControl("time")->SetText(
        report.secondsLeft < 0
            ? MessageText("MSG0705")
            : FormatText("%s %s", MessageText("MSG0708"), DurationText(report.secondsLeft)));
    // A stage without sector counts (reading what the file system lists)
    // has no sectors to show and counts its files only at the end.
    const bool counted = report.sectorsTotal != 0;
    toolkit::CControlUI* sectors = FindControl("sectors");
    toolkit::CControlUI* files = FindControl("totalfile");
    if (counted) {
        sectors->SetText(FormatText("%s %I64u / %I64u", MessageText("MSG0706"), report.sectorsDone,
                                    report.sectorsTotal));
        files->SetText(FormatText("%s %I64u", MessageText("MSG0707"), report.itemsFound));
    }
    // Hiding the counts when counted is false keeps an earlier stage's numbers from staying on
    // screen.
    sectors->SetVisible(counted);
    files->SetVisible(counted);
}

void CScanProcessWnd::OnSourceEnded() {
    if (asking_) {
        // The run goes on, or ends, once the question has been answered.
        endedWhileAsking_ = true;
        return;
    }
    // Wait gives the source's outcome; the session is released before the next one is made.
    const app::ScanSession::Outcome outcome = session_->Wait();
    session_.reset();
    unreadableSectors_ += outcome.unreadableSectors;
    // Totals run across sources: 12 unreadable sectors from one and 5 from the next make 17, and
    // imageFirst_ stays set once any source reports it.
    imageFirst_ = imageFirst_ || outcome.imageFirst;
    shortfall_ += outcome.shortfall;
    // A stopped session or a confirmed stop skips the remaining sources.
    if (outcome.stopped || work_.StopConfirmed()) {
        Finish();
    } else {
        ScanNextSource();
    }
}

void CScanProcessWnd::AskToStop() {
    // No session, a question already open or a stop already confirmed: no second question.
    if (session_ == nullptr || asking_ || work_.StopConfirmed()) return;
    asking_ = true;
    ShowWindow(false);
    const bool stop = work_.AskToStop([this] {
        return CMessageBox::Show(MessageBoxKind::Question, this, MessageText("MSG0709"), 350,
                                 160) == toolkit::IDOK;
    });
    asking_ = false;
    // After a stop the window stays hidden; the session's end arrives as kSourceEndedMessage and
    // Finish closes it.
    if (stop) {
        session_->RequestStop();
    } else {
        ShowWindow(true, true);
    }
    // The held-back end is handled after asking_ is cleared, so OnSourceEnded does not hold it
    // back again.
    if (endedWhileAsking_) {
        endedWhileAsking_ = false;
        OnSourceEnded();
    }
}

void CScanProcessWnd::Finish() {
    // Every further read wears a failing disk: the user hears it before
    // going through the results.
    if (imageFirst_) {
        CMessageBox::Show(MessageBoxKind::Warning, this,
                          FormatText(MessageText("MSG0710"), unreadableSectors_), 400, 180);
    }
    // Files a bound left out are not dropped without a word.
    if (shortfall_.Any()) {
        CMessageBox::Show(MessageBoxKind::Warning, this,
                          FormatText(MessageText("MSG0712"), shortfall_.filesNotKept,
                                     shortfall_.foldersNotKept, shortfall_.sectorsNotKept),
                          400, 180);
    }
    // The message is posted before Close, so the opener handles it after the modal run has
    // returned.
    if (toolkit::WindowImplBase* opener = GetParentWindow()) opener->PostMessage(WM_SCAN_FINISHED);
    Close(toolkit::IDOK);
}

void CScanProcessWnd::OnClick(toolkit::TNotifyUI& msg) {
    const std::string& name = msg.pSender->GetName();
    if (name == "closebtn" || name == "cancelbtn") AskToStop();
}

// Only the three self-posted messages are handled; any other leaves handled false.
LResult CScanProcessWnd::HandleMessage(MessageId message, WParam, toolkit::LParam, bool& handled) {
    handled = true;
    if (message == kNextSourceMessage) {
        ScanNextSource();
    } else if (message == kProgressMessage) {
        ShowProgress();
    } else if (message == kSourceEndedMessage) {
        OnSourceEnded();
    } else {
        handled = false;
    }
    return 0;
}

}  // namespace korvane::ui
