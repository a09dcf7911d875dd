/*
 * Copies found files on a jthread while this modal window shows each file's outcome. Recover runs
 * session_.Run on the worker, and each RecoveredFile goes through Report, which appends it to
 * reports_ under lock_ and posts kFileMessage; kFinishedMessage follows once Run returns. On the
 * window's thread, ShowReports takes the pending reports, adds detail rows and updates the counts,
 * progress bar and current file. lock_ also serves as the pause: AskToStop holds it while its
 * question is open, so the worker blocks in its next Report. A confirmed stop joins the worker and
 * closes with IDCANCEL; a normal end swaps CancelBtn for FinishBtn.
 */
#include "ui/windows/recover_process_wnd.h"

#include "ui/languages/message_format.h"
#include "ui/popups/language_texts.h"
#include "ui/popups/message_box.h"
#include "ui/toolkit/desktop_services.h"
#include "ui/toolkit/label.h"
#include "ui/toolkit/list.h"
#include "ui/toolkit/progress.h"

namespace korvane::ui {

using toolkit::LResult;
using toolkit::MessageId;
using toolkit::WParam;

namespace {

// Text colour for rows whose status is not platform::kSuccess.
constexpr const char* kFailureColor = "#FFFF0000";
// A damaged copy is there, unlike a failed one, but not to be trusted.
constexpr const char* kDamageColor = "#FFC05A00";

// Each cell ends its text with an ellipsis when it is too narrow and keeps the full text as its
// tooltip.
toolkit::CLabelUI* DetailCell(const std::string& text, const char* align, const char* color) {
    auto* cell = new toolkit::CLabelUI();
    cell->SetAttribute("align", align);
    cell->SetAttribute("endellipsis", "true");
    cell->SetAttribute("textpadding", "8,0,4,0");
    if (color != nullptr) cell->SetAttribute("textcolor", color);
    cell->SetText(text);
    cell->SetToolTip(text);
    return cell;
}

}  // namespace

// session_ is declared before destination_, so it is built from destination before the move
// empties that string. Reordering the members would hand the session a moved-from string.
CRecoverProcessWnd::CRecoverProcessWnd(app::ResultView& view, std::string destination,
                                       std::vector<app::FoundItem> files)
    : session_(view, destination), destination_(std::move(destination)), files_(std::move(files)) {
    SetSkin("RecoverProcessWnd.xml");
}

CRecoverProcessWnd::CRecoverProcessWnd(app::ResultView& view, std::string destination,
                                       app::FoundItem file)
    : CRecoverProcessWnd(view, std::move(destination),
                         std::vector<app::FoundItem>{std::move(file)}) {}

// worker_ is the last member declared, so it is destroyed first. The jthread joins in its
// destructor before session_ and files_ go, and the stop request issued here lets it end.
CRecoverProcessWnd::~CRecoverProcessWnd() { session_.RequestStop(); }

void CRecoverProcessWnd::OnWindowInit() {
    ApplySection("RecoverProcessWnd");
    if (toolkit::CControlUI* title = FindControl("Title")) SetWindowTitle(title->GetText());
    // The worker starts only once the window exists, because it posts messages to it.
    worker_ = std::jthread([this] { Recover(); });
}

void CRecoverProcessWnd::Recover() {
    session_.Run(files_, [this](const app::RecoveredFile& file) { Report(file); });
    // Posted after Run returns, whether the copy ended normally or was stopped.
    PostMessage(kFinishedMessage);
}

void CRecoverProcessWnd::Report(const app::RecoveredFile& file) {
    // The worker blocks here while AskToStop holds lock_ for its question.
    const std::lock_guard lock(lock_);
    reports_.push_back(file);
    // The item lives in files_, which outlives the worker; the window reads
    // only the path and the outcome.
    PostMessage(kFileMessage);
}

void CRecoverProcessWnd::ShowReports() {
    // The batch is swapped out under the lock and handled on a copy, so the worker waits only for
    // the swap. A message that finds an earlier one has already drained everything returns here
    // with nothing to do.
    std::vector<app::RecoveredFile> reports;
    {
        const std::lock_guard lock(lock_);
        reports.swap(reports_);
    }
    if (reports.empty()) return;
    for (const app::RecoveredFile& file : reports) {
        // Failure is tested before damage, so a failed file is never counted as damaged.
        // processed_ counts every report.
        if (file.status != platform::kSuccess) {
            AddDetailRow(file.output, file.errorText, kFailureColor);
            ++failed_;
        } else if (file.Damaged()) {
            // Zeros where sectors did not read, or contents that fail the
            // check of their format.
            AddDetailRow(file.output,
                         file.unreadableSectors != 0
                             ? FormatText(MessageText("MSG1105"), file.unreadableSectors)
                             : MessageText("MSG1106"),
                         kDamageColor);
            ++damaged_;
        } else {
            AddDetailRow(file.output,
                         MessageText(file.verdict == app::FileVerdict::kIntact ? "MSG1107" : "MSG1104"),
                         nullptr);
        }
        ++processed_;
    }
    const std::size_t total = files_.size();
    // With 8 files and 3 processed this gives 300 / 8 = 37. An empty list shows 100.
    const int percent = total == 0 ? 100 : static_cast<int>(processed_ * 100 / total);
    FindControl("current")->SetText(reports.back().output);
    FindControl("current")->SetToolTip(reports.back().output);
    FindControl<toolkit::CProgressUI>("progress")->SetValue(percent);
    FindControl("percent")->SetText(FormatText("%s %d%%", MessageText("MSG1101"), percent));
    // MSG1102 receives processed, total, good, damaged and failed counts in that order. With 10
    // processed, 2 failed and 1 damaged, good is 10 - 2 - 1 = 7.
    FindControl("recovered")
        ->SetText(FormatText(MessageText("MSG1102"), static_cast<int>(processed_),
                             static_cast<int>(total),
                             static_cast<int>(processed_ - failed_ - damaged_),
                             static_cast<int>(damaged_), static_cast<int>(failed_)));
}

// Rows are 22 high with two cells: the path aligned left and the status centred.
void CRecoverProcessWnd::AddDetailRow(const std::string& path, const std::string& status,
                                      const char* color) {
    auto* list = FindControl<toolkit::CListUI>("DetailList");
    auto* row = new toolkit::CListContainerElementUI();
    row->SetFixedHeight(22);
    row->Add(DetailCell(path, "left", color));
    row->Add(DetailCell(status, "center", color));
    // What failed or came out damaged is what the user looks for first.
    color != nullptr ? list->AddAt(row, 0) : list->Add(row);
}

// Showing the details grows the current client size by kDetailWidth by kDetailHeight. Hiding them
// returns the window to the paint manager's initial size. Either way the window is centred again.
void CRecoverProcessWnd::ToggleDetails() {
    toolkit::CControlUI* details = FindControl("DetailList");
    const bool show = !details->IsVisible();
    if (show) {
        const toolkit::Size size = GetClientSize();
        ResizeClient(size.cx + kDetailWidth, size.cy + kDetailHeight);
    } else {
        const toolkit::Size initial = GetPaintManager().GetInitSize();
        ResizeClient(initial.cx, initial.cy);
    }
    details->SetVisible(show);
    CenterWindow();
}

void CRecoverProcessWnd::AskToStop() {
    // Once the work is done, closing needs no question, and the result tells whether a stop
    // happened.
    if (done_) {
        Close(stopped_ ? toolkit::IDCANCEL : toolkit::IDOK);
        return;
    }
    bool stop = false;
    {
        // The worker waits in its next report while the question is open.
        const std::lock_guard lock(lock_);
        EnableWindow(false);
        // Only OK stops. Cancel returns to the copy, which resumes when lock_ is released.
        stop = CMessageBox::Show(MessageBoxKind::Question, this, MessageText("MSG1103"), 350,
                                 160) == toolkit::IDOK;
        EnableWindow(true);
    }
    if (!stop) return;
    // The worker is joined before ShowReports, so reports from its last file are shown too.
    // Setting done_ makes HandleMessage ignore the kFinishedMessage that the stopped worker still
    // posts.
    session_.RequestStop();
    stopped_ = true;
    if (worker_.joinable()) worker_.join();
    ShowReports();
    done_ = true;
    Close(toolkit::IDCANCEL);
}

void CRecoverProcessWnd::OnClick(toolkit::TNotifyUI& msg) {
    const std::string& name = msg.pSender->GetName();
    // Close and Cancel both go through the stop question. FinishBtn shows only after the work ends
    // and closes with IDOK.
    if (name == "closebtn" || name == "CancelBtn") {
        AskToStop();
    } else if (name == "FinishBtn") {
        Close(toolkit::IDOK);
    } else if (name == "OpenBtn") {
        // Opens the destination folder through toolkit::OpenFolder.
        toolkit::OpenFolder(destination_);
    } else if (name == "DetailBtn") {
        ToggleDetails();
    }
}

LResult CRecoverProcessWnd::HandleMessage(MessageId message, WParam, toolkit::LParam,
                                          bool& handled) {
    if (message == kFileMessage) {
        ShowReports();
        handled = true;
    } else if (message == kFinishedMessage && !done_) {
        ShowReports();
        done_ = true;
        FindControl("FinishBtn")->SetVisible(true);
        FindControl("CancelBtn")->SetVisible(false);
        // Enter now finishes.
        FindControl("FinishBtn")->SetFocus();
        handled = true;
    }
    return 0;
}

}  // namespace korvane::ui
