#pragma once

#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "app/found_item.h"
#include "app/recovery_session.h"
#include "ui/windows/stoppable_pop_up_wnd.h"

namespace korvane::ui {

// The recovery window: copies found files into a folder on a worker, one
// sub-folder per category and numbered names where a name is taken,
// showing the file being copied, how far the copy is and the counts. Its
// detail list (Detail) shows every file's outcome: failures on top in red
// with the system's words for the error, damaged copies on top in amber,
// successes below, intact ones said so. Stop (or
// closing) asks first; the copy waits at the end of its current file while
// the question is open, and Cancel, the default answer, lets it go on.
// Modal result: 1 closed after the copy ended, 2 after a stop. The opener
// deletes it.
class CRecoverProcessWnd : public CStoppablePopUpWnd {
public:
    // The window posts these to itself from the worker.
    static constexpr toolkit::MessageId kFileMessage = toolkit::WM_USER + 311;
    static constexpr toolkit::MessageId kFinishedMessage = toolkit::WM_USER + 312;
    // The sizes it is created at: for the checked files of the result
    // page, and for the one file of a preview.
    static constexpr int kWidth = 500;
    static constexpr int kHeight = 240;
    static constexpr int kSingleItemHeight = 200;
    // What the detail list adds to the window.
    static constexpr int kDetailWidth = 150;
    static constexpr int kDetailHeight = 300;

    // Recovers files (in this order) through the engines of the view.
    CRecoverProcessWnd(app::ResultView& view, std::string destination,
                       std::vector<app::FoundItem> files);
    // Recovers the one file a preview shows.
    CRecoverProcessWnd(app::ResultView& view, std::string destination, app::FoundItem file);
    // Waits for the worker, which ends once the window has closed.
    ~CRecoverProcessWnd() override;

    bool IsWorkDone() const { return done_; }

protected:
    std::string GetWindowClassName() const override { return "UIRecoverProcessWnd"; }
    void OnWindowInit() override;
    void OnClick(toolkit::TNotifyUI& msg) override;
    toolkit::LResult HandleMessage(toolkit::MessageId message, toolkit::WParam wParam,
                                   toolkit::LParam lParam, bool& handled) override;
    void OnFinalMessage() override {}

private:
    void Recover();
    // On the worker: keeps the file's end for the window.
    void Report(const app::RecoveredFile& file);
    void ShowReports();
    // color: the row's text colour, for a row that goes on top; null for
    // a success.
    void AddDetailRow(const std::string& path, const std::string& status, const char* color);
    void ToggleDetails();
    void AskToStop() override;

    app::RecoverySession session_;
    std::string destination_;
    std::vector<app::FoundItem> files_;
    // Held by the window while it asks whether to stop: the worker waits in
    // its next report.
    std::mutex lock_;
    std::vector<app::RecoveredFile> reports_;
    std::size_t processed_ = 0;
    std::size_t failed_ = 0;
    std::size_t damaged_ = 0;
    bool done_ = false;
    bool stopped_ = false;
    std::jthread worker_;
};

}  // namespace korvane::ui
