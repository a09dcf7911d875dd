#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "app/scan_session.h"
#include "app/source_catalogue.h"
#include "ui/windows/pausable_work.h"
#include "ui/windows/stoppable_pop_up_wnd.h"

namespace korvane::ui {

// Posted to the window that opened the scan window once its sources are
// scanned or the user stopped the scan.
inline constexpr toolkit::MessageId WM_SCAN_FINISHED = 1025;

// The scan window: scans sources of the catalogue one after the other in
// the chosen mode, each through a scan session on its worker, and shows the
// source, how far the scan is, the time left, the sectors read and the
// files found. A deep scan with an earlier one to continue asks first.
// Stop (or closing the window) asks too; the scan waits while the question
// is open, and a confirmed stop ends the whole run. Modal result: 1 after
// the last source or a stop (WM_SCAN_FINISHED posted to the opener before
// the modal run returns), 3 when a source could not be scanned at all (the
// sources after it are not scanned, and nothing is posted). The opener
// deletes it.
class CScanProcessWnd : public CStoppablePopUpWnd {
public:
    // The window posts these to itself.
    static constexpr toolkit::MessageId kNextSourceMessage = toolkit::WM_USER + 311;
    static constexpr toolkit::MessageId kProgressMessage = toolkit::WM_USER + 312;
    static constexpr toolkit::MessageId kSourceEndedMessage = toolkit::WM_USER + 313;

    CScanProcessWnd(app::SourceCatalogue& catalogue, std::vector<std::size_t> sources,
                    app::ScanMode mode, app::EngineMaker makeEngine = app::FactoryEngineMaker());
    // Stops and waits for a scan still under way.
    ~CScanProcessWnd() override;

protected:
    std::string GetWindowClassName() const override { return "UIScanProcessWnd"; }
    void OnWindowInit() override;
    void OnClick(toolkit::TNotifyUI& msg) override;
    toolkit::LResult HandleMessage(toolkit::MessageId message, toolkit::WParam wParam,
                                   toolkit::LParam lParam, bool& handled) override;
    void OnFinalMessage() override {}

private:
    void ScanNextSource();
    void AskToResume();
    // On the worker.
    void KeepProgress(const app::ScanProgressEvent& event);
    void ShowProgress();
    void OnSourceEnded();
    void AskToStop() override;
    void Finish();
    std::string StageText(std::size_t source) const;

    app::SourceCatalogue& catalogue_;
    std::vector<std::size_t> sources_;
    app::ScanMode mode_;
    app::EngineMaker makeEngine_;
    std::size_t next_ = 0;
    PausableWork work_;
    std::mutex reportLock_;
    app::ScanProgressEvent report_;
    bool asking_ = false;
    bool endedWhileAsking_ = false;
    // What the sources' scans could not read, for the advice at the end.
    std::uint64_t unreadableSectors_ = 0;
    bool imageFirst_ = false;
    // What the sources' deep scans' bounds kept them from keeping.
    engine::ScanShortfall shortfall_;
    // Last: destroyed first, so that its worker has ended before the rest.
    std::unique_ptr<app::ScanSession> session_;
};

}  // namespace korvane::ui
