/*
 * Copies a disk area into an image file on a worker thread and mirrors its progress in the window.
 * The worker resolves the source, then runs the session, which reports through ShowProgress.
 * ShowProgress stores the report under reportLock_ and posts kProgressMessage, and the window
 * thread reads a copy in ShowReport. At the end the worker posts kFinishedMessage with the modal
 * result; HandleMessage then shows the last report, warns about unreadable areas after a
 * successful copy, and closes with that result.
 */
#include "ui/windows/create_image_wnd.h"

#include "ui/formatting/display_text.h"
#include "ui/languages/message_format.h"
#include "ui/popups/language_texts.h"
#include "ui/popups/message_box.h"
#include "ui/toolkit/progress.h"
#include "ui/windows/shown_size.h"

namespace korvane::ui {

using toolkit::LResult;
using toolkit::MessageId;
using toolkit::WParam;

namespace {

// Success maps to IDOK, a user cancel to IDCANCEL, and any other status to 3.
int ResultOf(platform::Status status) {
    if (status == platform::kSuccess) return toolkit::IDOK;
    return status == platform::RECOVERY_CANCELLED ? toolkit::IDCANCEL : 3;
}

}  // namespace

CCreateImageProcessWnd::CCreateImageProcessWnd(app::SourceArea area, std::string outputPath)
    : session_(std::move(area)), outputPath_(std::move(outputPath)) {
    SetSkin("CreateImageProcessWnd.xml");
}

CCreateImageProcessWnd::~CCreateImageProcessWnd() = default;

void CCreateImageProcessWnd::OnWindowInit() {
    ApplySection("CreateImageWnd");
    if (toolkit::CControlUI* title = FindControl("Title")) SetWindowTitle(title->GetText());
    FindControl("stage")->SetText(FormatText("%s %s", MessageText("MSG0302"), outputPath_));
    FindControl("stage")->SetToolTip(outputPath_);
    // worker_ is the last member declared, so the jthread is destroyed, and joined, before the
    // session and lock it uses.
    worker_ = std::jthread([this] { Copy(); });
}

void CCreateImageProcessWnd::Copy() {
    std::string error;
    platform::Status status = session_.Resolve(error);
    if (status == platform::kSuccess) {
        status = session_.Run(outputPath_, *this);
    } else {
        // On a failed resolve Run never starts, so the window is marked done here.
        MarkDone();
    }
    PostMessage(kFinishedMessage, static_cast<WParam>(ResultOf(status)));
}

// Runs on the worker; the posted message carries no data, as the window reads report_ itself.
void CCreateImageProcessWnd::ShowProgress(const disk::ImageProgressReport& report) {
    {
        const std::lock_guard lock(reportLock_);
        report_ = report;
    }
    PostMessage(kProgressMessage);
}

void CCreateImageProcessWnd::ShowReport() {
    // The report is copied under the lock so the text is built without holding the lock the worker
    // needs.
    disk::ImageProgressReport report;
    {
        const std::lock_guard lock(reportLock_);
        report = report_;
    }
    FindControl("percent")->SetText(FormatText("%s %d%%", MessageText("MSG0301"), report.percent));
    FindControl<toolkit::CProgressUI>("progress")->SetValue(report.percent);
    FindControl("time")->SetText(
        report.secondsLeft < 0
            ? MessageText("MSG0304")
            : FormatText("%s %s", MessageText("MSG0305"), DurationText(report.secondsLeft)));
    FindControl("sectors")->SetText(FormatText("%s %I64u / %I64u", MessageText("MSG0303"),
                                               report.sectorsDone, report.sectorsTotal));
    const disk::RescueFigures& rescue = report.rescue;
    FindControl("rescue")->SetText(
        FormatText("%s %s    %s %I64u (%s)    %s %I64u", MessageText("MSG0307"),
                   ShownSize(rescue.rescuedBytes), MessageText("MSG0308"), rescue.badAreas,
                   ShownSize(rescue.badAreaBytes), MessageText("MSG0309"), rescue.readErrors));
}

std::string CCreateImageProcessWnd::UnreadableSummary(const char* key) {
    const std::lock_guard lock(reportLock_);
    // An empty result means every sector read; otherwise the key's text is filled with the
    // bad-area count and the unreadable size.
    if (report_.rescue.unreadableBytes == 0) return {};
    return FormatText(MessageText(key), report_.rescue.badAreas,
                      ShownSize(report_.rescue.unreadableBytes));
}

void CCreateImageProcessWnd::AskToStop() {
    if (IsDone()) return;
    // The copy pauses at its next report while the question is open.
    ConfirmStop([this] {
        return CMessageBox::Show(MessageBoxKind::Question, this, MessageText("MSG0306"), 350,
                                 160) == toolkit::IDOK;
    });
}

void CCreateImageProcessWnd::OnClick(toolkit::TNotifyUI& msg) {
    const std::string& name = msg.pSender->GetName();
    if (name == "closebtn" || name == "cancelbtn") AskToStop();
}

LResult CCreateImageProcessWnd::HandleMessage(MessageId message, WParam wParam, toolkit::LParam,
                                              bool& handled) {
    if (message == kProgressMessage) {
        ShowReport();
        handled = true;
    } else if (message == kFinishedMessage) {
        ShowReport();
        // A copy that got through with holes says so before the window
        // goes: the image is not the whole disk.
        if (const std::string summary = UnreadableSummary("MSG0310");
            !summary.empty() && static_cast<int>(wParam) == toolkit::IDOK) {
            FindControl("rescue")->SetText(UnreadableSummary("MSG0311"));
            CMessageBox::Show(MessageBoxKind::Warning, this, summary, 350, 160);
        }
        Close(static_cast<int>(wParam));
        handled = true;
    }
    // Returns 0 for every message; messages not handled here leave handled untouched.
    return 0;
}

}  // namespace korvane::ui
