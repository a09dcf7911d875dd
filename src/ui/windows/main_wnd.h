#pragma once

#include <memory>
#include <string>

#include "app/engine_factory.h"
#include "app/source_catalogue.h"
#include "ui/controls/assist_menu_wnd.h"
#include "ui/controls/wnd_shadow.h"
#include "platform/device_monitor.h"
#include "ui/toolkit/window.h"
#include "ui/windows/file_type_page.h"
#include "ui/windows/main_wnd_pages.h"
#include "ui/windows/media_page.h"
#include "ui/windows/page_mode.h"
#include "ui/windows/result_page.h"
#include "ui/windows/scan_flow.h"

namespace korvane::ui {

// Posted by the assist menu once the language has changed.
inline constexpr toolkit::MessageId WM_LANGUAGE_CHANGED = 1030;
// Posted when another start of the program asks this one to show itself.
inline constexpr toolkit::MessageId WM_SHOW_INSTANCE = 1040;

// The program's main window: the mode page, the media page, the file-type
// page and the result page in one tab layout, with the title bar, the
// step tabs and the button bar around them. It shows and asks; the pages
// do their work through their own classes and the application layer.
class CMainWnd : public toolkit::WindowImplBase {
public:
    explicit CMainWnd(app::SourceCatalogue& sources);

    PageMode GetPageMode() const { return pageMode_; }
    app::ScanMode GetScanMode() const { return scanMode_; }
    CMediaPage& MediaPage() { return mediaPage_; }
    CMainWndPages& Pages() { return pages_; }
    CResultPage& ResultPage() { return resultPage_; }

    // Brings the window back in its normal state, in front, with the keys.
    void ShowNormal();
    // Opens the assist menu under its button; null when it cannot be made.
    CAssistMenuWnd* OpenAssistMenu();

protected:
    std::string GetWindowClassName() const override { return "FileRecoveryWnd"; }
    std::string GetSkinFile() override { return "xml/skin.xml"; }
    std::shared_ptr<const toolkit::SkinArchive> GetSkinArchive() override;
    toolkit::CControlUI* CreateControl(std::string_view tag) override;
    void InitWindow() override;
    void Notify(toolkit::TNotifyUI& msg) override;
    void OnClick(toolkit::TNotifyUI& msg) override;
    toolkit::LResult MessageHandler(toolkit::MessageId message, toolkit::WParam wParam,
                                    toolkit::LParam lParam, bool& handled) override;
    toolkit::LResult HandleMessage(toolkit::MessageId message, toolkit::WParam wParam,
                                   toolkit::LParam lParam, bool& handled) override;
    void OnFinalMessage() override;

private:
    using NotifyHandler = void (CMainWnd::*)(toolkit::TNotifyUI& msg);
    using MessageAction = void (CMainWnd::*)(toolkit::WParam wParam);
    struct ClickRow;
    struct NotifyRow;
    struct DelegateRow;
    struct MessageRow;
    struct AssistItemRow;
    static const ClickRow kClicks[];
    static const NotifyRow kNotifications[];
    static const DelegateRow kDelegates[];
    static const MessageRow kMessages[];
    static const AssistItemRow kAssistItems[];

    // Clicks.
    void OnDeletedRecovery(toolkit::TNotifyUI& msg);
    void OnDeepRecovery(toolkit::TNotifyUI& msg);
    void OnCreateImageMode(toolkit::TNotifyUI& msg);
    void OnPrev(toolkit::TNotifyUI& msg);
    void OnNext(toolkit::TNotifyUI& msg);
    void OnLoadImage(toolkit::TNotifyUI& msg);
    void OnAdvanceScan(toolkit::TNotifyUI& msg);
    void OnScan(toolkit::TNotifyUI& msg);
    void OnCreateImage(toolkit::TNotifyUI& msg);
    void OnRecover(toolkit::TNotifyUI& msg);
    // Notifications.
    void OnWindowInit(toolkit::TNotifyUI& msg);
    void OnTabScan(toolkit::TNotifyUI& msg);
    void OnTabFileType(toolkit::TNotifyUI& msg);
    void OnTabRecover(toolkit::TNotifyUI& msg);
    void OnOptionChanged(toolkit::TNotifyUI& msg);
    void OnDiskListSelect(toolkit::TNotifyUI& msg);
    void OnItemActivate(toolkit::TNotifyUI& msg);
    void OnHot(toolkit::TNotifyUI& msg);
    void OnTypeTree(toolkit::TNotifyUI& msg);
    void OnFileListCheck(toolkit::TNotifyUI& msg);
    void OnFileListSelect(toolkit::TNotifyUI& msg);
    void OnFileListActivate(toolkit::TNotifyUI& msg);
    void OnHeaderClick(toolkit::TNotifyUI& msg);
    void Ignore(toolkit::TNotifyUI& msg);
    // Delegates.
    void OnPartitionListTimer(toolkit::TNotifyUI& msg);
    void OnAssist(toolkit::TNotifyUI& msg);
    void OnSelectAll(toolkit::TNotifyUI& msg);
    // Window messages.
    void OnDeviceChange(toolkit::WParam event);
    void OnLanguageChanged(toolkit::WParam);
    void OnShowInstance(toolkit::WParam);
    void OnSize(toolkit::WParam state);
    void OnScanFinished(toolkit::WParam);
    void OnSearchFinished(toolkit::WParam);
    void OnCannotPlay(toolkit::WParam playback);
    // Assist menu items.
    void OpenProductPage();
    void OpenContactPage();
    void Exit();

    // Mode buttons: the mode, then the media page for it.
    void ChooseMode(PageMode pageMode);
    bool OnAssistItem(toolkit::TNotifyUI& msg);
    // The texts of the current language on every control that has one.
    void ApplyLanguage();

    PageMode pageMode_ = PageMode::kRecovery;
    app::ScanMode scanMode_ = app::ScanMode::kDeep;
    CMediaPage mediaPage_;
    CMainWndPages pages_;
    CFileTypePage fileTypePage_;
    CResultPage resultPage_;
    CScanFlow scanFlow_;
    CWndShadow shadow_;
    // Posts WM_DEVICECHANGE for disks that come and go; none in tests that
    // never init the window.
    std::unique_ptr<platform::DeviceMonitor> deviceMonitor_;
};

}  // namespace korvane::ui
