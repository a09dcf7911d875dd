/*
 * Switches the main window's pages and dresses each one from tables. kVisibility says, per
 * control, whether showing a page shows it, hides it or keeps it as it was. kLooks gives each
 * page's header colour, pictures and message keys. Show applies both, selects the tab layout item
 * and rewrites the texts. StepBack and StepForward move between pages by selecting the step tab
 * options, whose notifications lead back into Show. The mode and the found-file count are kept
 * between calls, so texts can be rewritten later, for instance after a language change.
 */
#include "ui/windows/main_wnd_pages.h"

#include <string>

#include "ui/languages/language_manager.h"
#include "ui/languages/message_format.h"
#include "ui/popups/message_box.h"
#include "ui/toolkit/container.h"
#include "ui/toolkit/option.h"

namespace korvane::ui {
namespace {

using toolkit::CControlUI;

// What showing a page does to a control: one column per page, the media
// page once for each mode.
enum class Seen : char { kShow, kHide, kKeep };
// Indexes the five cells of each kVisibility row and the five entries of kLooks; ColumnOf maps a
// page and a mode to one column.
enum Column : int {
    kModeColumn,
    kMediaRecoveryColumn,
    kMediaImageColumn,
    kFileTypeColumn,
    kResultColumn
};

struct VisibilityRow {
    const char* control;
    Seen columns[5];
};

// One-letter aliases keep each table row on one line under its column headings.
constexpr Seen S = Seen::kShow;
constexpr Seen H = Seen::kHide;
constexpr Seen K = Seen::kKeep;

// clang-format off
//                                     mode  media:recovery  media:image  file types  results
constexpr VisibilityRow kVisibility[] = {
    {"ToolBar2",         {H, S, S, K, K}},
    {"ToolBar3",         {H, S, S, K, K}},
    {"ToolBtn",          {H, S, S, K, K}},
    {"SubBar1",          {S, H, H, K, K}},
    {"SubBar2",          {H, S, S, K, K}},
    {"Txt1",             {H, S, S, K, K}},
    {"Txt2",             {H, S, S, K, K}},
    {"BtnScan",          {K, S, H, S, H}},
    {"BtnAdvanceScan",   {K, S, H, H, H}},
    {"BtnLoadImage",     {K, S, H, H, H}},
    {"BtnRecover",       {K, H, H, H, S}},
    {"BtnCreateImage",   {K, H, S, K, K}},
    {"TabFileType",      {K, S, H, K, K}},
    {"TabRecover",       {K, S, H, K, K}},
    {"SelectedFileInfo", {K, H, H, H, S}},
};
// clang-format on

// The header of each page but the mode page: its colour, pictures and
// texts (keys of the Messages section; none where another part of the
// window writes the text).
struct PageLook {
    const char* titleColor;
    const char* headerImage;
    const char* logoImage;
    const char* tabScanIcon;
    const char* tabScanText;
    const char* title;
    const char* hint;
};

constexpr const char* kScanIcon = "file='Controls.png' source='1,159,33,191' dest='49,5,81,37'";
constexpr const char* kImageIcon = "file='btn_create_image.png' dest='49,5,77,37'";

// Indexed by Column, so the entries must stay in enum order. The empty mode entry is never read,
// because Show skips the mode column and RewriteTexts returns on it.
constexpr PageLook kLooks[] = {
    /* kModeColumn */ {},
    /* kMediaRecoveryColumn */
    {"#FF0089BE", "file='banner_bg.png' corner='0,0,0,70'",
     "file='scan_files.png' dest='15,5,65,55'", kScanIcon, "MSG0503", "MSG0501", "MSG0502"},
    /* kMediaImageColumn */
    {"#FF0089BE", "file='banner_bg.png' corner='0,0,0,70'",
     "file='scan_files.png' dest='15,5,65,55'", kImageIcon, "MSG0211", "MSG0212", "MSG0213"},
    /* kFileTypeColumn */
    {"#FFE47100", "file='banner_bg2.png' corner='0,0,0,70'",
     "file='advance_scan.png' dest='15,5,65,55'", nullptr, nullptr, "MSG0601", "MSG0602"},
    /* kResultColumn */
    {"#FF316D1E", "file='banner_bg1.png' corner='0,0,0,70'",
     "file='recover_file.png' dest='15,5,65,55'", nullptr, nullptr, "MSG0801", nullptr},
};

// Any page other than media, file types and results, the mode page included, maps to the mode
// column. Example: kMediaPage with an image-creation mode gives kMediaImageColumn.
Column ColumnOf(int page, PageMode mode) {
    switch (page) {
        case CMainWndPages::kMediaPage:
            return mode == PageMode::kRecovery ? kMediaRecoveryColumn : kMediaImageColumn;
        case CMainWndPages::kFileTypePage:
            return kFileTypeColumn;
        case CMainWndPages::kResultPage:
            return kResultColumn;
        default:
            return kModeColumn;
    }
}

}  // namespace

int CMainWndPages::Current() const {
    auto* pages = window_.FindControl<toolkit::CTabLayoutUI>("TabPage");
    // Without a TabPage layout, the mode page is assumed.
    return pages != nullptr ? pages->GetCurSel() : kModePage;
}

void CMainWndPages::Show(Page page, PageMode mode) {
    mode_ = mode;
    const Column column = ColumnOf(page, mode);
    for (const VisibilityRow& row : kVisibility) {
        const Seen seen = row.columns[column];
        // A keep cell leaves a control as the previous page set it. For example, BtnCreateImage
        // shown on the image media page stays shown on the file-type page.
        if (seen == Seen::kKeep) continue;
        if (CControlUI* control = window_.FindControl(row.control))
            control->SetVisible(seen == Seen::kShow);
    }
    if (column != kModeColumn) {
        const PageLook& look = kLooks[column];
        window_.FindControl("Txt1")->SetAttribute("textcolor", look.titleColor);
        window_.FindControl("ToolBar2")->SetBkImage(look.headerImage);
        window_.FindControl("ToolBar2Logo")->SetBkImage(look.logoImage);
        // Only the media columns carry a tab icon, so the file-type and result pages keep the icon
        // the media page last set.
        if (look.tabScanIcon != nullptr)
            window_.FindControl("TabScan")->SetForeImage(look.tabScanIcon);
    }
    // The layout item must be selected before RewriteTexts, because RewriteTexts reads the page
    // back through Current().
    window_.FindControl<toolkit::CTabLayoutUI>("TabPage")->SelectItem(page);
    RewriteTexts(mode);
}

void CMainWndPages::RewriteTexts(PageMode mode) {
    const Column column = ColumnOf(Current(), mode);
    if (column == kModeColumn) return;
    const PageLook& look = kLooks[column];
    SectionMap& messages = LanguageManager::Instance().GetSection("Messages");
    const auto write = [&](const char* control, const char* key) {
        // A null key leaves the control's text to another part of the window.
        if (key != nullptr) window_.FindControl(control)->SetText(messages[key]);
    };
    write("TabScan", look.tabScanText);
    write("Txt1", look.title);
    write("Txt2", look.hint);
    // On the result page, Txt2 is replaced by MSG0802 with the count formatted in. For example, 42
    // found files insert "{f 7}{c #FF316D1E}42{/c}{/f}".
    if (column == kResultColumn) {
        // The number stands out in the page's colour.
        const std::string number = "{f 7}{c #FF316D1E}" + std::to_string(found_) + "{/c}{/f}";
        window_.FindControl("Txt2")->SetText(FormatText(messages["MSG0802"], number));
    }
}

void CMainWndPages::StepBack() {
    switch (Current()) {
        case kMediaPage:
            Show(kModePage, mode_);
            break;
        case kFileTypePage:
            SelectTab("TabScan", kMediaPage);
            break;
        case kResultPage:
            // Going back from the results leads to the file-type page when scannedFromTypePage_ is
            // set, and to the media page otherwise.
            scannedFromTypePage_ ? SelectTab("TabFileType", kFileTypePage)
                                 : SelectTab("TabScan", kMediaPage);
            break;
        default:
            break;
    }
}

void CMainWndPages::StepForward() {
    switch (Current()) {
        case kModePage:
            SelectTab("TabScan", kMediaPage);
            break;
        case kMediaPage:
            // The file-type page opens only while BtnScan is enabled; otherwise a message box asks
            // the user to select disk media.
            if (window_.FindControl("BtnScan")->IsEnabled()) {
                SelectTab("TabFileType", kFileTypePage);
            } else {
                CMessageBox::Show(MessageBoxKind::Information, &window_,
                                  "Please select disk media for next step!", 300, 160);
            }
            break;
        case kFileTypePage:
            SelectTab("TabRecover", kResultPage);
            break;
        default:
            break;
    }
}

void CMainWndPages::ShowFoundFiles(std::size_t found) {
    // found_ is stored before the tab is selected, because selecting it leads to Show and
    // RewriteTexts, which print found_. TabRecover is enabled first so the tab can be selected.
    found_ = found;
    window_.FindControl("TabRecover")->SetEnabled(true);
    SelectTab("TabRecover", kResultPage);
}

void CMainWndPages::SelectTab(const char* tab, Page page) {
    auto* option = window_.FindControl<toolkit::COptionUI>(tab);
    // An option that is already selected would not bring its page up again, so Show is called
    // directly. Otherwise, selecting the option lets its "selectchanged" reach the window's tab
    // handler, which calls Show.
    if (option->IsSelected()) {
        Show(page, mode_);
    } else {
        option->Selected(true);
    }
}

}  // namespace korvane::ui
