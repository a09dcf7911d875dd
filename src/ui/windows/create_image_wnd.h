#pragma once

#include <mutex>
#include <string>
#include <thread>

#include "app/imaging_session.h"
#include "ui/windows/stoppable_pop_up_wnd.h"

namespace korvane::ui {

// The image window: copies an area of a disk into an image file on a
// worker, showing where the image goes, how far the copy is, the sectors
// copied, what was rescued and what would not read, and the time left;
// a copy that left unreadable sectors as zeros says so at the end. Stop
// (or closing the window) asks first; the copy waits while the question is
// open. Its modal result: 1 the copy is complete, 2 stopped by the user, 3
// failed. The opener deletes it.
class CCreateImageProcessWnd : public CStoppablePopUpWnd, private disk::ImageProgressWindow {
public:
    // The window posts these to itself from the worker.
    static constexpr toolkit::MessageId kProgressMessage = toolkit::WM_USER + 301;
    static constexpr toolkit::MessageId kFinishedMessage = toolkit::WM_USER + 302;

    CCreateImageProcessWnd(app::SourceArea area, std::string outputPath);
    // Waits for the worker, which ends once the window has closed.
    ~CCreateImageProcessWnd() override;

protected:
    std::string GetWindowClassName() const override { return "UIScanProcessWnd"; }
    void OnWindowInit() override;
    void OnClick(toolkit::TNotifyUI& msg) override;
    toolkit::LResult HandleMessage(toolkit::MessageId message, toolkit::WParam wParam,
                                   toolkit::LParam lParam, bool& handled) override;
    void OnFinalMessage() override {}

private:
    // On the worker, under the image lock: keeps the report and posts it to
    // the window.
    void ShowProgress(const disk::ImageProgressReport& report) override;
    void ShowReport();
    // The count and size of the areas that stayed unreadable in the text of
    // the message key, or nothing when every sector read.
    std::string UnreadableSummary(const char* key);
    void AskToStop() override;
    void Copy();

    app::ImagingSession session_;
    std::string outputPath_;
    std::mutex reportLock_;
    disk::ImageProgressReport report_;
    std::jthread worker_;
};

}  // namespace korvane::ui
