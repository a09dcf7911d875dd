/*
 * Searches the scanned sources for files matching a filter in a modal window and writes the found
 * items into the caller's vector. SetSearchFilter has to come before OnWindowInit, which builds
 * the SearchSession with filter_ and starts it. The session's callbacks post kSourceMessage,
 * kProgressMessage and kEndedMessage, which HandleMessage turns into the stage text, the progress
 * bar and OnEnded. OnEnded stores the results, posts WM_SEARCH_FINISHED to the opener and closes;
 * an end arriving during the stop question is held back until it is answered.
 */
#include "ui/windows/search_process_wnd.h"

#include <filesystem>

#include "ui/formatting/search_filter.h"
#include "ui/languages/message_format.h"
#include "ui/popups/language_texts.h"
#include "ui/popups/message_box.h"
#include "ui/toolkit/progress.h"

namespace korvane::ui {

using toolkit::LResult;
using toolkit::MessageId;
using toolkit::WParam;

CSearchProcessWnd::CSearchProcessWnd(app::SourceCatalogue& catalogue,
                                     std::vector<std::size_t> sources,
                                     std::vector<app::FoundItem>& found)
    : catalogue_(catalogue), sources_(std::move(sources)), found_(found) {
    SetSkin("SearchProcessWnd.xml");
}

CSearchProcessWnd::~CSearchProcessWnd() = default;

void CSearchProcessWnd::SetSearchFilter(const std::string& wildcards) {
    // The wildcards are converted once; filter_ is read only when the session is made.
    filter_ = WildcardToFilter(wildcards);
}

void CSearchProcessWnd::OnWindowInit() {
    ApplySection("SearchProcessWnd");
    if (toolkit::CControlUI* title = FindControl("Title")) SetWindowTitle(title->GetText());
    session_ = std::make_unique<app::SearchSession>(catalogue_, sources_, filter_);
    session_->Start({
        .onSource = [this](std::size_t position) { PostMessage(kSourceMessage, position); },
        .onProgress =
            [this](int percent) {
                // percent_ is atomic, so the worker's store and the window's load need no lock; a
                // message is posted only when Report returns true.
                if (work_.Report([&] { percent_.store(percent); })) PostMessage(kProgressMessage);
            },
        .onEnded = [this] { PostMessage(kEndedMessage); },
    });
}

std::string CSearchProcessWnd::StageText(std::size_t source) const {
    const app::SourceArea& area = catalogue_.Area(source);
    if (area.kind == app::SourceArea::Kind::kImage) {
        // An image is named by its file name alone, without its folder.
        return FormatText(MessageText("MSG1203"),
                          std::filesystem::path(area.imagePath).filename().string());
    }
    // Partitions here have no drive letters: they go by their running number.
    return FormatText(MessageText("MSG1202"), static_cast<int>(area.row));
}

void CSearchProcessWnd::ShowProgress() {
    const int percent = percent_.load();
    FindControl("percent")->SetText(FormatText("%s %d%%", MessageText("MSG1204"), percent));
    FindControl<toolkit::CProgressUI>("progress")->SetValue(percent);
}

void CSearchProcessWnd::OnEnded() {
    if (asking_) {
        endedWhileAsking_ = true;
        return;
    }
    // The results reach the caller's vector even after a confirmed stop; only the modal result
    // then turns to IDCANCEL.
    found_ = session_->Wait();
    // The stop state is read before the session is released.
    const bool stopped = work_.StopConfirmed();
    session_.reset();
    if (toolkit::WindowImplBase* opener = GetParentWindow()) {
        // Posted whether or not the search was stopped, so what was found still reaches the result
        // page.
        opener->PostMessage(WM_SEARCH_FINISHED);
    }
    Close(stopped ? toolkit::IDCANCEL : toolkit::IDOK);
}

void CSearchProcessWnd::AskToStop() {
    if (session_ == nullptr || asking_ || work_.StopConfirmed()) return;
    asking_ = true;
    // The window is disabled rather than hidden while the question shows.
    EnableWindow(false);
    const bool stop = work_.AskToStop([this] {
        return CMessageBox::Show(MessageBoxKind::Question, this, MessageText("MSG1205"), 350,
                                 160) == toolkit::IDOK;
    });
    asking_ = false;
    // A stop only asks the session to end; the end still comes through kEndedMessage.
    if (stop) session_->RequestStop();
    EnableWindow(true);
    // A held-back end is handled once asking_ is cleared, so OnEnded does not hold it back again.
    if (endedWhileAsking_) {
        endedWhileAsking_ = false;
        OnEnded();
    }
}

void CSearchProcessWnd::OnClick(toolkit::TNotifyUI& msg) {
    const std::string& name = msg.pSender->GetName();
    if (name == "closebtn" || name == "cancelbtn") AskToStop();
}

LResult CSearchProcessWnd::HandleMessage(MessageId message, WParam wParam, toolkit::LParam,
                                         bool& handled) {
    handled = true;
    if (message == kSourceMessage) {
        FindControl("stage")->SetText(StageText(sources_.at(wParam)));
    } else if (message == kProgressMessage) {
        ShowProgress();
    } else if (message == kEndedMessage) {
        OnEnded();
    } else {
        handled = false;
    }
    return 0;
}

}  // namespace korvane::ui
