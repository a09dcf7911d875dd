/*
 * Implements the main window as a set of static dispatch tables, each row pointing at a member
 * function. The tables cover button clicks by sender name, notifications by type and optional
 * sender, per-control delegates, window messages and assist-menu items. Notify, OnClick and
 * HandleMessage walk their table and run the first matching row. Unmatched clicks and
 * notifications go to the toolkit base. Most handlers forward to the media page, the page
 * switcher, the file-type page, the result page or the scan flow, all built around this window.
 * pageMode_ and scanMode_ hold the chosen mode and are passed on at each page change and scan.
 */
#include "ui/windows/main_wnd.h"

#include "ui/windows/device_messages.h"

#include <cstdio>

#include "ui/controls/control_factory.h"
#include "ui/controls/disk_list.h"
#include "ui/languages/language_manager.h"
#include "ui/popups/language_texts.h"
#include "ui/skin/program_skin.h"
#include "ui/toolkit/desktop_services.h"
#include "ui/toolkit/option.h"
#include "ui/windows/device_messages.h"
#include "ui/windows/scan_process_wnd.h"
#include "ui/windows/search_process_wnd.h"
#include "ui/windows/web_pages.h"

namespace korvane::ui {

using toolkit::CControlUI;
using toolkit::LParam;
using toolkit::LResult;
using toolkit::MessageId;
using toolkit::TNotifyUI;
using toolkit::WParam;

namespace {

// The soft frame of the window.
constexpr ShadowLook kMainShadow{
    .darkness = 150, .sharpness = 5, .size = 4, .offsetX = 0, .offsetY = 0, .color = 0xFF2D2D2D};

// What hovering a mode button explains: a key of the Messages section.
struct ModeExplanation {
    // OnHot compares the hovered control's name with button; key is looked up in the Messages
    // section of the current language.
    const char* button;
    const char* key;
};
// Buttons not listed here leave TxtMainInfo as it was when hovered.
constexpr ModeExplanation kModeExplanations[] = {
    {"BtnDeletedRecovery", "MSG0101"},
    {"BtnFormattedRecovery", "MSG0102"},
    {"BtnDeepRecovery", "MSG0103"},
    {"BtnCreateImageMode", "MSG0104"},
};

// A notification without a sender yields an empty name, so table lookups compare against ""
// instead of dereferencing null. The static keeps the returned reference valid after the call.
const std::string& NameOf(const CControlUI* control) {
    static const std::string kNone;
    return control != nullptr ? control->GetName() : kNone;
}

}  // namespace

// ---- the tables: what reaches the window and what it does ----

struct CMainWnd::ClickRow {
    const char* sender;
    NotifyHandler action;
};
// Each sender name appears once, and several buttons may share a handler. A name not listed falls
// through to WindowImplBase::OnClick.
const CMainWnd::ClickRow CMainWnd::kClicks[] = {
    {"BtnDeletedRecovery", &CMainWnd::OnDeletedRecovery},
    {"BtnFormattedRecovery", &CMainWnd::OnDeepRecovery},
    {"BtnDeepRecovery", &CMainWnd::OnDeepRecovery},
    {"BtnCreateImageMode", &CMainWnd::OnCreateImageMode},
    {"BtnPrev", &CMainWnd::OnPrev},
    {"BtnNext", &CMainWnd::OnNext},
    {"BtnLoadImage", &CMainWnd::OnLoadImage},
    {"BtnAdvanceScan", &CMainWnd::OnAdvanceScan},
    {"BtnScan", &CMainWnd::OnScan},
    {"BtnCreateImage", &CMainWnd::OnCreateImage},
    {"BtnRecover", &CMainWnd::OnRecover},
};

// The first row whose type matches and whose sender matches (any sender
// where none is named) handles the notification.
struct CMainWnd::NotifyRow {
    const char* type;
    const char* sender;
    NotifyHandler action;
};
// Order matters because the first match wins: a row with a named sender must stand above the
// catch-all row of its type. For example, a "selectchanged" from TabScan matches its own row; if
// the nullptr row came first, every tab change would go to OnOptionChanged. In the same way,
// "itemactivate" from FileList is caught before the generic row.
const CMainWnd::NotifyRow CMainWnd::kNotifications[] = {
    {"windowinit", nullptr, &CMainWnd::OnWindowInit},
    {"selectchanged", "TabScan", &CMainWnd::OnTabScan},
    {"selectchanged", "TabFileType", &CMainWnd::OnTabFileType},
    {"selectchanged", "TabRecover", &CMainWnd::OnTabRecover},
    {"selectchanged", "ChkSelAll", &CMainWnd::Ignore},
    {"selectchanged", nullptr, &CMainWnd::OnOptionChanged},
    {"itemselect", "DiskList", &CMainWnd::OnDiskListSelect},
    {"itemselect", "TypeTree", &CMainWnd::OnTypeTree},
    {"checkboxselectchanged", nullptr, &CMainWnd::OnTypeTree},
    {"itemselect", "FileList", &CMainWnd::OnFileListSelect},
    {"list_check_click", "FileList", &CMainWnd::OnFileListCheck},
    {"headerclick", nullptr, &CMainWnd::OnHeaderClick},
    {"itemexpand", nullptr, &CMainWnd::Ignore},
    {"itemactivate", "FileList", &CMainWnd::OnFileListActivate},
    {"itemactivate", nullptr, &CMainWnd::OnItemActivate},
    {"list_item_dbclick", nullptr, &CMainWnd::Ignore},
    {"onhot", nullptr, &CMainWnd::OnHot},
};

// Handlers attached to one control's own notifications of one type.
struct CMainWnd::DelegateRow {
    const char* control;
    const char* type;
    NotifyHandler action;
};
// These are attached in InitWindow to the control's own OnNotify. ChkSelAll's window-level
// "selectchanged" is also listed in kNotifications with Ignore, so it never reaches
// OnOptionChanged and the file-type page.
const CMainWnd::DelegateRow CMainWnd::kDelegates[] = {
    {"PartitionListBar", "timer", &CMainWnd::OnPartitionListTimer},
    {"BtnAssist", "click", &CMainWnd::OnAssist},
    {"ChkSelAll", "selectchanged", &CMainWnd::OnSelectAll},
};

struct CMainWnd::MessageRow {
    MessageId message;
    MessageAction action;
    // Whether the toolkit's own handling is left out.
    bool handled;
};
// handled is true for each row except WM_SIZE, so the toolkit's own handling of WM_SIZE still runs
// after OnSize switches the title-bar buttons.
const CMainWnd::MessageRow CMainWnd::kMessages[] = {
    {toolkit::WM_DEVICECHANGE, &CMainWnd::OnDeviceChange, true},
    {WM_LANGUAGE_CHANGED, &CMainWnd::OnLanguageChanged, true},
    {WM_SHOW_INSTANCE, &CMainWnd::OnShowInstance, true},
    {toolkit::WM_SIZE, &CMainWnd::OnSize, false},
    {WM_SCAN_FINISHED, &CMainWnd::OnScanFinished, true},
    {WM_SEARCH_FINISHED, &CMainWnd::OnSearchFinished, true},
    {WM_PREVIEW_CANNOT_PLAY, &CMainWnd::OnCannotPlay, true},
};

struct CMainWnd::AssistItemRow {
    const char* item;
    void (CMainWnd::*action)();
};
// OnAssistItem tries these names before it tries the language keys.
const CMainWnd::AssistItemRow CMainWnd::kAssistItems[] = {
    {"item_help", &CMainWnd::OpenProductPage},
    {"item_faq", &CMainWnd::OpenContactPage},
    {"item_about", &CMainWnd::OpenProductPage},
    {"item_support", &CMainWnd::OpenProductPage},
    {"item_exit", &CMainWnd::Exit},
};

// ---- the window ----

CMainWnd::CMainWnd(app::SourceCatalogue& sources)
    : mediaPage_(*this, sources),
      pages_(*this),
      fileTypePage_(*this),
      resultPage_(*this, sources),
      scanFlow_(*this, sources, mediaPage_, pages_, resultPage_) {}

std::shared_ptr<const toolkit::SkinArchive> CMainWnd::GetSkinArchive() { return ProgramSkin(); }

CControlUI* CMainWnd::CreateControl(std::string_view tag) { return CreateProgramControl(tag); }

void CMainWnd::InitWindow() {
    // A delegate row whose control is missing from the skin is skipped. The row is captured by
    // value, so the lambda keeps its own copy after the loop. The lambda returns false for
    // notification types other than the row's.
    for (const DelegateRow& row : kDelegates) {
        CControlUI* control = FindControl(row.control);
        if (control == nullptr) continue;
        control->OnNotify += [this, row](TNotifyUI& msg) {
            if (msg.sType != row.type) return false;
            (this->*row.action)(msg);
            return true;
        };
    }
    fileTypePage_.WireCategoryButtons();
    shadow_.SetLook(kMainShadow);
    shadow_.Create(this);
}

void CMainWnd::Notify(TNotifyUI& msg) {
    const std::string& sender = NameOf(msg.pSender);
    for (const NotifyRow& row : kNotifications) {
        if (msg.sType == row.type && (row.sender == nullptr || sender == row.sender)) {
            (this->*row.action)(msg);
            return;
        }
    }
    WindowImplBase::Notify(msg);
}

void CMainWnd::OnClick(TNotifyUI& msg) {
    const std::string& sender = NameOf(msg.pSender);
    for (const ClickRow& row : kClicks) {
        if (sender == row.sender) {
            (this->*row.action)(msg);
            return;
        }
    }
    WindowImplBase::OnClick(msg);
}

// Enter and Escape do nothing here: the main window has no default button
// and is never dismissed by a key.
LResult CMainWnd::MessageHandler(MessageId message, WParam wParam, LParam, bool& handled) {
    // Only Enter and Escape key-downs are swallowed, and they return 1. Every other message is
    // left unhandled and returns 0.
    handled = message == toolkit::WM_KEYDOWN &&
              (wParam == toolkit::VK_RETURN || wParam == toolkit::VK_ESCAPE);
    return handled ? 1 : 0;
}

LResult CMainWnd::HandleMessage(MessageId message, WParam wParam, LParam, bool& handled) {
    for (const MessageRow& row : kMessages) {
        if (message == row.message) {
            (this->*row.action)(wParam);
            // A matched message returns 1 even when handled is false (WM_SIZE); handled alone
            // decides whether the toolkit also processes it. Unmatched messages set handled false
            // and return 0.
            handled = row.handled;
            return 1;
        }
    }
    handled = false;
    return 0;
}

// Posting quit ends the message loop that main runs, so main goes on to its shutdown steps.
void CMainWnd::OnFinalMessage() { toolkit::PostQuitMessage(0); }

void CMainWnd::ShowNormal() {
    // A minimised or maximised window is restored first, so it comes back at its normal size
    // before ShowWindow.
    if (IsMinimized() || IsMaximized()) SendMessage(toolkit::WM_SYSCOMMAND, toolkit::SC_RESTORE);
    ShowWindow(true, true);
}

// ---- clicks ----

void CMainWnd::OnDeletedRecovery(TNotifyUI&) {
    // OnScan reads the scan mode later. The image-creation mode button leaves scanMode_ as it was.
    scanMode_ = app::ScanMode::kQuick;
    ChooseMode(PageMode::kRecovery);
}

void CMainWnd::OnDeepRecovery(TNotifyUI&) {
    scanMode_ = app::ScanMode::kDeep;
    ChooseMode(PageMode::kRecovery);
}

void CMainWnd::OnCreateImageMode(TNotifyUI&) { ChooseMode(PageMode::kImageCreation); }

void CMainWnd::OnPrev(TNotifyUI&) {
    // Prev does nothing on the mode page.
    if (pages_.Current() != CMainWndPages::kModePage) pages_.StepBack();
}

void CMainWnd::OnNext(TNotifyUI&) { pages_.StepForward(); }

void CMainWnd::OnLoadImage(TNotifyUI&) { mediaPage_.LoadImage(); }

void CMainWnd::OnAdvanceScan(TNotifyUI&) {
    // Selecting the option makes TabFileType send "selectchanged", which kNotifications routes to
    // OnTabFileType, and that shows the page.
    FindControl<toolkit::COptionUI>("TabFileType")->Selected(true);
}

void CMainWnd::OnScan(TNotifyUI&) { scanFlow_.StartScan(scanMode_); }

void CMainWnd::OnCreateImage(TNotifyUI&) { mediaPage_.CreateImage(); }

void CMainWnd::OnRecover(TNotifyUI&) { resultPage_.Recover(); }

// The page shows before the preselection: rows of a hidden page cannot be
// selected, and the source the user then sees chosen would not be.
void CMainWnd::ChooseMode(PageMode pageMode) {
    pageMode_ = pageMode;
    pages_.Show(CMainWndPages::kMediaPage, pageMode);
    mediaPage_.FilterAndPreselect(pageMode);
}

// ---- notifications ----

void CMainWnd::OnWindowInit(TNotifyUI&) {
    // Steps in order: texts first, then the device monitor so later disk changes post
    // WM_DEVICECHANGE, then a full media list and the file-type choice. The mode page is shown
    // last, with pageMode_ still at its default of recovery.
    ApplyLanguage();
    FindControl("LblProductName")->SetText(toolkit::kProgramName);
    deviceMonitor_ = PostDeviceChanges(GetHWND());
    mediaPage_.RefreshMediaList(CMediaPage::Refresh::kFull, false);
    fileTypePage_.ReadChoice();
    pages_.Show(CMainWndPages::kModePage, pageMode_);
}

// What plays for the result page's preview ends as the page goes: a video
// over its pane would stand over the other page.
void CMainWnd::OnTabScan(TNotifyUI&) {
    resultPage_.Preview().EndPlayback();
    pages_.Show(CMainWndPages::kMediaPage, pageMode_);
}

void CMainWnd::OnTabFileType(TNotifyUI&) {
    resultPage_.Preview().EndPlayback();
    pages_.Show(CMainWndPages::kFileTypePage, pageMode_);
}

// No playback is ended here, because the preview belongs to the page being shown.
void CMainWnd::OnTabRecover(TNotifyUI&) { pages_.Show(CMainWndPages::kResultPage, pageMode_); }

void CMainWnd::OnOptionChanged(TNotifyUI& msg) {
    // A sender that is no COptionUI is ignored. Every other option's change goes to the file-type
    // page, which drops what it does not own.
    if (auto* option = toolkit::As<toolkit::COptionUI>(msg.pSender))
        fileTypePage_.OnSelectChanged(*option);
}

void CMainWnd::OnDiskListSelect(TNotifyUI&) { mediaPage_.ShowRowInformation(); }

// A source row activated in recovery mode starts its scan, as BtnScan does.
void CMainWnd::OnItemActivate(TNotifyUI& msg) {
    // ActivateRow runs in both modes. Only in recovery mode does a true result also send a click
    // to BtnScan, which OnClick routes to OnScan.
    if (!mediaPage_.ActivateRow(msg.pSender) || pageMode_ != PageMode::kRecovery) return;
    if (CControlUI* scan = FindControl("BtnScan")) m_pm.SendNotify(scan, "click");
}

void CMainWnd::OnHot(TNotifyUI& msg) {
    const std::string& sender = NameOf(msg.pSender);
    for (const ModeExplanation& explanation : kModeExplanations) {
        if (sender != explanation.button) continue;
        if (CControlUI* info = FindControl("TxtMainInfo")) {
            // The text is read from the current language each time, so it follows a language
            // change without being rewritten.
            info->SetText(LanguageManager::Instance().GetSection("Messages")[explanation.key]);
        }
        return;
    }
}

// A tree item selection and any checkbox change from any sender both reach the result page's tree
// handler.
void CMainWnd::OnTypeTree(TNotifyUI& msg) { resultPage_.OnTreeNotify(msg); }

void CMainWnd::OnFileListCheck(TNotifyUI& msg) { resultPage_.OnListCheck(msg); }

void CMainWnd::OnFileListSelect(TNotifyUI& msg) { resultPage_.OnListSelect(msg); }

void CMainWnd::OnFileListActivate(TNotifyUI& msg) { resultPage_.OnListActivate(msg); }

void CMainWnd::OnHeaderClick(TNotifyUI& msg) { resultPage_.OnHeaderClick(msg); }

// Marks a notification as consumed, so it stops before the catch-all rows and the base Notify.
void CMainWnd::Ignore(TNotifyUI&) {}

// ---- delegates ----

void CMainWnd::OnPartitionListTimer(TNotifyUI& msg) { mediaPage_.OnTimer(msg); }

void CMainWnd::OnAssist(TNotifyUI&) { OpenAssistMenu(); }

void CMainWnd::OnSelectAll(TNotifyUI& msg) { resultPage_.OnSelectAll(msg); }

// ---- window messages ----

void CMainWnd::OnDeviceChange(WParam event) {
    // Only arrival and completed removal refresh the media list; other device events are dropped.
    // The bool tells the media page which of the two happened.
    if (event == kDeviceArrival || event == kDeviceRemoveComplete)
        mediaPage_.OnDeviceChange(event == kDeviceArrival);
}

// All texts are rewritten: window texts, then header texts for the current page and mode, then the
// result page, then the disk access line. Row information is shown again only when the disk list
// has rows and one is selected, since otherwise there is nothing to describe.
void CMainWnd::OnLanguageChanged(WParam) {
    ApplyLanguage();
    pages_.RewriteTexts(pageMode_);
    resultPage_.RewriteTexts();
    mediaPage_.ShowDiskAccess();
    auto* disks = FindControl<CDiskListUI>("DiskList");
    if (disks != nullptr && disks->GetCount() > 0 && disks->GetCurSel() >= 0)
        mediaPage_.ShowRowInformation();
}

void CMainWnd::OnScanFinished(WParam) { scanFlow_.OnScanFinished(); }

void CMainWnd::OnSearchFinished(WParam) { scanFlow_.OnSearchFinished(); }

void CMainWnd::OnCannotPlay(WParam playback) { resultPage_.Preview().OnCannotPlay(playback); }

void CMainWnd::OnShowInstance(WParam) { ShowNormal(); }

// The title bar offers what the window can become: maximised, or back.
void CMainWnd::OnSize(WParam state) {
    // Minimising leaves the buttons as they were. SIZE_MAXIMIZED hides maxbtn and shows
    // restorebtn; any other state does the reverse.
    if (state == toolkit::SIZE_MINIMIZED) return;
    const bool maximized = state == toolkit::SIZE_MAXIMIZED;
    if (CControlUI* maximize = FindControl("maxbtn")) maximize->SetVisible(!maximized);
    if (CControlUI* restore = FindControl("restorebtn")) restore->SetVisible(maximized);
}

// ---- the assist menu ----

CAssistMenuWnd* CMainWnd::OpenAssistMenu() {
    CControlUI* button = FindControl("BtnAssist");
    if (button == nullptr) return nullptr;
    // The menu is placed at the button's bottom-left corner, converted to screen coordinates.
    const toolkit::Rect& area = button->GetPos();
    auto* menu = new CAssistMenuWnd();
    // The menu is made with new. If Init fails, it is deleted here and null is returned.
    if (!menu->Init(this, CAssistMenuWnd::kLayout, ClientToScreen({area.left, area.bottom}))) {
        std::fprintf(stderr, "korvane: %s\n", menu->GetLastError().c_str());
        delete menu;
        return nullptr;
    }
    // OnAssistItem's bool tells the menu whether the clicked item was handled.
    menu->OnItemClick += [this](TNotifyUI& item) { return OnAssistItem(item); };
    return menu;
}

bool CMainWnd::OnAssistItem(TNotifyUI& msg) {
    const std::string& item = NameOf(msg.pSender);
    for (const AssistItemRow& row : kAssistItems) {
        if (item == row.item) {
            (this->*row.action)();
            return true;
        }
    }
    // A name that is no fixed item is tried as a language key. Choosing one sets the language and
    // posts WM_LANGUAGE_CHANGED, so the texts are rewritten from the message loop after the menu's
    // click handler has returned.
    for (const LanguageManager::Language& language : LanguageManager::Instance().Languages()) {
        if (item != language.key) continue;
        LanguageManager::Instance().SetLanguage(language.key);
        PostMessage(WM_LANGUAGE_CHANGED);
        return true;
    }
    return false;
}

void CMainWnd::OpenProductPage() { toolkit::OpenExternalUrl(WebPageAddress(WebPage::kProduct)); }

void CMainWnd::OpenContactPage() { toolkit::OpenExternalUrl(WebPageAddress(WebPage::kContact)); }

// WM_CLOSE is posted rather than sent, so the menu's click handler returns before the window
// starts closing.
void CMainWnd::Exit() { PostMessage(toolkit::WM_CLOSE, 1); }

// Writes the texts of the MainWnd section into the controls of this window's paint manager.
void CMainWnd::ApplyLanguage() { ApplyLanguageSection(m_pm, "MainWnd"); }

}  // namespace korvane::ui
