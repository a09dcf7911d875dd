// A window made of the program's own controls: the mode buttons that
// explain themselves, the disk list with disks, partitions and an image
// file, the three-state file tree, a file list with its page bar, the
// assist menu with its language sub-menu, and the drop shadow.
//
//   korvane-controls-demo                 shows the window
//   korvane-controls-demo --auto FOLDER   works the controls by itself,
//                                         draws the window and the open
//                                         menus into FOLDER (made when
//                                         missing) and exits (0
//                                         when the controls did what they
//                                         should)

#include <cstdio>
#include <cstring>
#include <algorithm>
#include <set>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "ui/controls/assist_menu_wnd.h"
#include "ui/controls/control_factory.h"
#include "ui/controls/disk_list.h"
#include "ui/controls/file_tree.h"
#include "ui/controls/pagination.h"
#include "ui/controls/wnd_shadow.h"
#include "ui/formatting/display_text.h"
#include "ui/languages/language_manager.h"
#include "ui/languages/message_format.h"
#include "ui/popups/language_texts.h"
#include "ui/skin/program_skin.h"
#include "ui/toolkit/option.h"
#include "ui/toolkit/progress.h"
#include "ui/toolkit/virtual_list.h"

namespace korvane::ui {
namespace {

using namespace toolkit;

// Posted once the window shows, to work it by itself.
constexpr MessageId WM_DEMO_AUTO = WM_USER + 1;
// With 100 pages of 12 files, the files are numbered 1 to 1200.
constexpr int kFilesPerPage = 12;
constexpr int kPages = 100;

// disk picks one of the two disk rows in FillDiskList, so it must be 0 or 1; removable chooses the
// disk's text key and the partition icon; total and used feed the usage bar.
struct DemoPartition {
    int disk;
    bool removable;
    const char* name;
    const char* fileSystem;
    std::int64_t total;
    std::int64_t used;
};

constexpr std::int64_t kGiB = 1024LL * 1024 * 1024;
// Partitions of one disk are listed together; the first partition of each disk creates that disk's
// row.
constexpr DemoPartition kPartitions[] = {
    {0, false, "1:\\ EFI", "FAT32", kGiB / 2, kGiB / 30},
    {0, false, "2:\\ System", "NTFS", 237 * kGiB, 161 * kGiB},
    {0, false, "3:\\ Data", "NTFS", 694 * kGiB, 301 * kGiB},
    {1, true, "4:\\ CAMERA", "exFAT", 59 * kGiB, 41 * kGiB},
};

struct DemoType {
    const char* category;
    const char* name;
    const char* icon;
    int count;
};

// category must equal the name of a category node in the tree; FillTypeTree adds the counts of a
// category into its text.
constexpr DemoType kTypes[] = {
    {"NodePhoto", "JPEG", "image", 1104}, {"NodePhoto", "PNG", "image", 87},
    {"NodePhoto", "RAW", "image", 9},     {"NodeAudio", "MP3", "music", 64},
    {"NodeVideo", "MP4", "video", 23},    {"NodeVideo", "MOV", "video", 4},
    {"NodeOffice", "Word", "doc", 31},    {"NodeOffice", "PDF", "doc", 58},
    {"NodeZip", "ZIP", "zip", 12},        {"NodeOther", "Other", "default", 40},
};

// The files of one page of the file list, drawn by the virtual list as
// it needs them; the check marks of all pages stay here.
class DemoFiles : public IVirtualListModel {
public:
    // Page 7 shows files 73 to 84. The list order is rebuilt here, so a sort holds only until the
    // page changes.
    void ShowPage(int page) {
        numbers_.clear();
        for (int index = 0; index < kFilesPerPage; ++index) numbers_.push_back((page - 1) * kFilesPerPage + index + 1);
    }
    int RowCount() const override { return static_cast<int>(numbers_.size()); }
    std::string CellText(int row, int column) const override { return Text(numbers_[static_cast<std::size_t>(row)], column); }
    std::string CellIcon(int, int column) const override { return column == 1 ? "file='FileIcon/image.png'" : ""; }
    // Check marks are kept by file number, not by row, so they follow a file through sorting and
    // paging.
    bool IsChecked(int row) const override { return checked_.count(numbers_[static_cast<std::size_t>(row)]) != 0; }
    void SetChecked(int row, bool checked) override {
        const int number = numbers_[static_cast<std::size_t>(row)];
        checked ? (void)checked_.insert(number) : (void)checked_.erase(number);
    }
    // Sizes by their bytes, the names and dates by their texts.
    bool Sort(int column, bool ascending) override {
        // Only name, size and date sort; any other column returns false and keeps the order.
        if (column < 1 || column > 3) return false;
        const auto before = [column](int a, int b) {
            // Sizes compare by bytes because their texts compare as strings, where "10.00 MB"
            // would come before "9.00 MB".
            return column == 2 ? Bytes(a) < Bytes(b) : Text(a, column) < Text(b, column);
        };
        // A stable sort keeps equal keys in their earlier order; descending swaps the arguments of
        // the same test.
        std::stable_sort(numbers_.begin(), numbers_.end(),
                         [&](int a, int b) { return ascending ? before(a, b) : before(b, a); });
        return true;
    }

private:
    // The product is taken modulo 3,000,000 first, so sizes run from 1,200,000 to 4,199,999 bytes;
    // file 1 has 1,207,919.
    static std::int64_t Bytes(int number) { return 1'200'000 + number * 7919LL % 3'000'000; }
    static std::string Text(int number, int column) {
        switch (column) {
            case 1: return FormatText("IMG_%04d.jpg", number);
            case 2: return SizeText(Bytes(number), DecimalSeparator());
            // File 13 reads "2024-02-14 10:13:00".
            case 3: return FormatText("2024-%02d-%02d 10:%02d:00", number % 12 + 1, number % 28 + 1, number % 60);
            case 4: return "jpg";
            default: return {};
        }
    }

    std::vector<int> numbers_;
    // Every fifth file starts checked, on every page: 5 and 10 on page 1, 15 and 20 on page 2.
    std::set<int> checked_ = [] {
        std::set<int> every;
        for (int number = 5; number <= kFilesPerPage * kPages; number += 5) every.insert(number);
        return every;
    }();
};

// The integer middle of a control's rectangle, where the simulated mouse goes.
Point Centre(CControlUI* control) {
    const Rect& pos = control->GetPos();
    return {(pos.left + pos.right) / 2, (pos.top + pos.bottom) / 2};
}

class CControlsDemoWnd : public WindowImplBase {
public:
    explicit CControlsDemoWnd(std::string folder) : folder_(std::move(folder)) {}

protected:
    std::string GetWindowClassName() const override { return "ControlsDemoWnd"; }
    std::string GetSkinFile() override { return "xml/ControlsDemo.xml"; }
    std::shared_ptr<const SkinArchive> GetSkinArchive() override { return ProgramSkin(); }
    CControlUI* CreateControl(std::string_view tag) override { return CreateProgramControl(tag); }

    void InitWindow() override {
        // As the main window dresses itself: the soft shadow.
        shadow_.SetLook(kSoftShadow);
        shadow_.Create(this);
    }

    // exitCode_ is set by RunByItself before it closes the window, and leaves through the message
    // loop as main's result.
    void OnFinalMessage() override { PostQuitMessage(exitCode_); }

    void Notify(TNotifyUI& msg) override {
        // Notifications without a sender get an empty name, so the name tests below cannot match
        // them.
        const std::string& name = msg.pSender != nullptr ? msg.pSender->GetName() : std::string();
        if (msg.sType == "windowinit") {
            Fill();
            // Posted rather than called, so the automatic run happens from the message loop once
            // this notification is done.
            if (!folder_.empty()) PostMessage(WM_DEMO_AUTO);
        } else if (msg.sType == "onhot") {
            SectionMap& messages = LanguageManager::Instance().GetSection("Messages");
            // Hovering a mode button puts its explanation from the Messages section into
            // TxtMainInfo; RunByItself checks this text.
            if (name == "BtnDeepRecovery") FindControl("TxtMainInfo")->SetText(messages["MSG0103"]);
            if (name == "BtnCreateImageMode")
                FindControl("TxtMainInfo")->SetText(messages["MSG0104"]);
        } else if (msg.sType == "updatepage") {
            // The pager reports a page change; the list and the page text follow its current page.
            ShowPage(FindControl<CPaginationUI>("FilePages")->GetCurrentPage());
        } else if (msg.sType == "itemactivate") {
            auto* disks = FindControl<CDiskListUI>("DiskList");
            CListExUI::Node* node = disks->NodeOfRow(msg.pSender);
            // Activating a row with children opens or closes it; partitions and the image file
            // have none and are left alone.
            if (node != nullptr && !node->children.empty())
                disks->SetChildVisible(node, !node->expanded);
        } else if (msg.sType == "click" && name == "BtnAssist") {
            OpenAssistMenu();
        } else {
            WindowImplBase::Notify(msg);
        }
    }

    LResult HandleMessage(MessageId message, WParam, LParam, bool& handled) override {
        // Only the automatic-run message is handled here; every other message goes on.
        handled = message == WM_DEMO_AUTO;
        if (handled) RunByItself();
        return 0;
    }

private:
    void Fill() {
        // The MainWnd texts are applied before the lists, tree and pager are filled.
        ApplyLanguageSection(m_pm, "MainWnd");
        FillDiskList();
        FillTypeTree();
        auto* pages = FindControl<CPaginationUI>("FilePages");
        pages->SetPageCount(kPages);
        pages->SetCurrentPage(1);
        pages->Rearrange();
        ShowPage(1);
    }

    static CLabelUI* Cell(const char* attributes, const std::string& text) {
        auto* label = new CLabelUI();
        label->ApplyAttributeList(attributes);
        label->SetText(text);
        return label;
    }

    // The rows the media page makes for disks, partitions and image files.
    void FillDiskList() {
        auto* list = FindControl<CDiskListUI>("DiskList");
        SectionMap& messages = LanguageManager::Instance().GetSection("Messages");
        const auto rowOf = [list](CListExUI::Node* node) { return list->GetItemIndex(node->row); };
        // One slot each for disk 0 and disk 1, filled by the first partition that names it.
        std::vector<CListExUI::Node*> disks(2, nullptr);
        for (const DemoPartition& partition : kPartitions) {
            // A reference, so the row created below stays in the slot for the later partitions of
            // the same disk.
            CListExUI::Node*& disk = disks[static_cast<std::size_t>(partition.disk)];
            if (disk == nullptr) {
                disk = list->AddContainerNode();
                list->SetCellControl(
                    rowOf(disk), 0,
                    Cell("font=\"5\" textpadding=\"80,0,0,0\" endellipsis=\"true\" "
                         "bkimage=\"file='Controls.png' source='50,54,96,77' dest='20,2,66,25'\"",
                         FormatText("%s %d", messages[partition.removable ? "MSG0202" : "MSG0201"],
                                    partition.disk + 1)));
            }
            // The partition row goes under its disk row.
            CListExUI::Node* node = list->AddContainerNode(disk);
            list->SetCellControl(
                rowOf(node), 0,
                Cell(partition.removable
                         ? "font=\"5\" textpadding=\"110,0,0,0\" endellipsis=\"true\" "
                           "bkimage=\"file='Controls.png' source='99,54,145,77' dest='50,2,96,25'\""
                         : "font=\"5\" textpadding=\"110,0,0,0\" endellipsis=\"true\" "
                           "bkimage=\"file='Controls.png' source='1,54,47,77' dest='50,2,96,25'\"",
                     partition.name));
            list->SetCellControl(
                rowOf(node), 1,
                Cell("font=\"5\" align=\"center\" endellipsis=\"true\"", partition.fileSystem));
            // The third column holds a bar and the total size instead of a label.
            list->SetCellControl(rowOf(node), 2, UsageCell(partition.used, partition.total));
        }
        // The image file group comes after both disks; its file shows a size but no file system.
        CListExUI::Node* images = list->AddContainerNode();
        list->SetCellControl(
            rowOf(images), 0,
            Cell("font=\"5\" textpadding=\"80,0,0,0\" endellipsis=\"true\" "
                 "bkimage=\"file='Controls.png' source='148,54,194,77' dest='20,2,66,25'\"",
                 "Image File"));
        CListExUI::Node* image = list->AddContainerNode(images);
        list->SetCellControl(
            rowOf(image), 0,
            Cell("font=\"5\" textpadding=\"110,0,0,0\" endellipsis=\"true\" "
                 "bkimage=\"file='Controls.png' source='148,80,194,103' dest='50,2,96,25'\"",
                 "camera-card.img"));
        list->SetCellControl(
            rowOf(image), 2,
            Cell("font=\"5\" align=\"center\" endellipsis=\"true\"", SizeText(59 * kGiB, DecimalSeparator())));
        list->SelectItem(2);
    }

    static CControlUI* UsageCell(std::int64_t used, std::int64_t total) {
        auto* cell = new CVerticalLayoutUI();
        auto* bar = new CProgressUI();
        bar->ApplyAttributeList(
            "padding=\"0,4,0,0\" height=\"7\" max=\"100\" min=\"0\" "
            "bkimage=\"file='Controls.png' source='228,113,287,120' corner='1,1,1,1'\" "
            "foreimage=\"file='Controls.png' source='288,113,347,120' corner='2,2,2,2'\"");
        // The percentage is truncated: 161 GiB used of 237 GiB gives 67.93, so 67.
        bar->SetValue(
            static_cast<int>(static_cast<double>(used) / static_cast<double>(total) * 100));
        cell->Add(bar);
        // Under the bar the cell shows the total size, not the used part.
        cell->Add(Cell("font=\"2\" align=\"center\" textcolor=\"#FF6B7785\"", SizeText(total, DecimalSeparator())));
        return cell;
    }

    void FillTypeTree() {
        SectionMap& messages = LanguageManager::Instance().GetSection("Messages");
        // Each category node name with the Messages key of its text.
        const std::pair<const char*, const char*> categories[] = {
            {"NodePhoto", "MSG0807"},  {"NodeAudio", "MSG0808"}, {"NodeVideo", "MSG0809"},
            {"NodeOffice", "MSG0810"}, {"NodeZip", "MSG0811"},   {"NodeOther", "MSG0812"}};
        for (const auto& [nodeName, key] : categories) {
            auto* category = FindControl<CTreeNodeUI>(nodeName);
            int total = 0;
            for (const DemoType& type : kTypes) {
                // The names are C strings, so they are compared by strcmp; == would compare the
                // pointers.
                if (std::strcmp(type.category, nodeName) != 0) continue;
                auto* node = new CTreeNodeUI();
                // Nodes are named "Type" plus the type, such as "TypeJPEG", which RunByItself
                // finds by name.
                node->SetName(std::string("Type") + type.name);
                // A type reads like "JPEG (1104)".
                node->SetItemText(FormatText("%s (%d)", type.name, type.count));
                category->AddChildNode(node);
                // A type shows its icon where a folder shows its expand mark.
                const std::string icon =
                    std::string("file='FileIcon/") + type.icon + ".png' dest='0,4,16,20'";
                // The icon goes in all four states, so hovering or selecting the node does not
                // bring the expand mark back.
                for (const char* state :
                     {"normalimage", "hotimage", "selectedimage", "selectedhotimage"}) {
                    node->GetFolderButton()->SetAttribute(state, icon);
                }
                total += type.count;
            }
            // The category adds up its types: photos give 1104 + 87 + 9 = 1200.
            category->SetItemText(FormatText("%s (%d)", messages[key], total));
        }
    }

    void ShowPage(int page) {
        files_.ShowPage(page);
        auto* list = FindControl<CVirtualListUI>("FileList");
        // The model is set on the first call only; later pages just reset it so the list reads the
        // new rows.
        if (list->GetModel() == nullptr) list->SetModel(&files_);
        list->ModelReset();
        // RunByItself expects "Page 7 of 100" after its page clicks.
        FindControl("PageInfo")->SetText(FormatText("Page %d of %d", page, kPages));
    }

    CAssistMenuWnd* OpenAssistMenu() {
        CControlUI* button = FindControl("BtnAssist");
        const Rect& pos = button->GetPos();
        auto* menu = new CAssistMenuWnd();
        // The menu opens under the button's lower left corner, turned into screen coordinates;
        // when Init fails the error is printed, the menu deleted and nullptr returned.
        if (!menu->Init(this, CAssistMenuWnd::kLayout, ClientToScreen({pos.left, pos.bottom}))) {
            std::fprintf(stderr, "korvane-controls-demo: %s\n", menu->GetLastError().c_str());
            delete menu;
            return nullptr;
        }
        // What the items do arrives with the main window; here they only
        // say what was chosen.
        menu->OnItemClick += [this](TNotifyUI& msg) {
            // The chosen item's name goes into the page title, such as "Chose item_language".
            FindControl("LblPageTitle")->SetText("Chose " + msg.pSender->GetName());
            return true;
        };
        return menu;
    }

    // Works the controls as a user would, checks what they did and draws
    // the window and the open menus.
    void RunByItself() {
        // Failing checks are collected, not stopped at, so every check runs and each failure is
        // printed at the end.
        std::vector<std::string> faults;
        const auto expect = [&faults](bool good, const char* what) {
            if (!good) faults.emplace_back(what);
        };
        // A hover, not a click, is what makes the mode button explain itself.
        SimulateMouseMove(Centre(FindControl("BtnDeepRecovery")));
        expect(FindControl("TxtMainInfo")->GetText() ==
                   LanguageManager::Instance().GetSection("Messages")["MSG0103"],
               "hovering a mode button explains it");

        auto* tree = FindControl<CFileTreeUI>("TypeTree");
        SimulateClick(Centre(FindControl<CTreeNodeUI>("TypeJPEG")->GetCheckBox()));
        // One type of the photos and the whole video category are checked, so the photos come out
        // partly checked and MOV checked.
        SimulateClick(Centre(FindControl<CTreeNodeUI>("NodeVideo")->GetCheckBox()));
        const CCheckBoxUI* photos = FindControl<CTreeNodeUI>("NodePhoto")->GetCheckBox();
        expect(photos->IsSelected() && photos->IsPartial(),
               "one checked type makes its category partly checked");
        expect(FindControl<CTreeNodeUI>("TypeMOV")->IsCheckBoxSelected(),
               "a checked category checks its types");
        tree->SelectItem(tree->GetItemIndex(FindControl("TypeJPEG")));

        auto* pages = FindControl<CPaginationUI>("FilePages");
        // Laid out before each click so the page buttons have their current positions; the first
        // click also changes the buttons' numbers.
        Layout();
        SimulateClick(Centre(pages->GetPageButton(5)));
        Layout();
        SimulateClick(Centre(pages->GetPageButton(6)));
        // The buttons read 1 2 ... 4 5 6 7 ..., so button 5 is page 7 and button 2 reads "4".
        expect(pages->GetCurrentPage() == 7, "page buttons change the page");
        expect(pages->GetPageButton(2)->GetText() == "4" && pages->GetGap(0)->IsVisible() &&
                   pages->GetPageButton(5)->IsSelected(),
               "page 7 of 100 reads 1 2 ... 4 5 6 [7] 8 9 10 ... 99 100");
        expect(FindControl("PageInfo")->GetText() == "Page 7 of 100",
               "the owner follows \"updatepage\"");

        auto* files = FindControl<CVirtualListUI>("FileList");
        SimulateClick(Centre(FindControl("Size")));
        // The first click on Size sorts downwards.
        expect(files->GetSortColumn() == 2 && !files->IsSortAscending(), "the first click on Size sorts it downwards");
        SimulateClick(Centre(FindControl("FileName")));
        // The first click on Name sorts it, the second turns its order, ending downwards.
        SimulateClick(Centre(FindControl("FileName")));
        expect(files->GetSortColumn() == 1 && !files->IsSortAscending(), "a second click on Name turns its order");
        files->SelectItem(1);

        // The window is drawn before the menu opens over it.
        expect(RenderToPng(folder_ + "/controls-demo.png"), "the window draws");
        CAssistMenuWnd* menu = OpenAssistMenu();
        expect(menu != nullptr, "the assist menu opens");
        if (menu != nullptr) {
            menu->Layout();
            // Hovering the language item opens the sub-menu that GetSubMenu returns.
            menu->SimulateMouseMove(Centre(menu->FindControl("item_language")));
            CMenuWnd* languages = menu->GetSubMenu();
            expect(languages != nullptr &&
                       languages->GetMenu()->GetCount() ==
                           static_cast<int>(LanguageManager::Instance().Languages().size()),
                   "the language sub-menu lists the languages");
            if (languages != nullptr) {
                languages->Layout();
                // The first language is hovered so that its picture shows a highlighted item.
                languages->SimulateMouseMove(Centre(languages->GetMenu()->GetItemAt(0)));
                expect(languages->RenderToPng(folder_ + "/controls-demo-languages.png"),
                       "the sub-menu draws");
            }
            expect(menu->RenderToPng(folder_ + "/controls-demo-menu.png"), "the menu draws");
        }
        for (const std::string& fault : faults)
            std::fprintf(stderr, "korvane-controls-demo: not so: %s\n", fault.c_str());
        // Any failed check makes the exit code 1.
        exitCode_ = faults.empty() ? 0 : 1;
        // The menu closes with its owner.
        Close(IDOK);
    }

    const std::string folder_;
    DemoFiles files_;
    CWndShadow shadow_;
    int exitCode_ = 0;
};

}  // namespace
}  // namespace korvane::ui

int main(int argc, char** argv) {
    // Only no arguments or exactly "--auto FOLDER" run; anything else prints the usage and exits
    // with 2.
    const bool automatic = argc == 3 && std::strcmp(argv[1], "--auto") == 0;
    if (argc != 1 && !automatic) {
        std::fprintf(stderr, "usage: korvane-controls-demo [--auto FOLDER]\n");
        return 2;
    }
    if (automatic) {
        std::error_code error;
        // The error_code overload reports failures without throwing; a folder that already exists
        // is not one.
        std::filesystem::create_directories(argv[2], error);
        if (error) {
            std::fprintf(stderr, "korvane-controls-demo: %s: %s\n", argv[2], error.message().c_str());
            return 1;
        }
    }
    korvane::toolkit::EnsureApplication();
    // An empty folder means the window runs for a user, without the automatic run.
    auto* window = new korvane::ui::CControlsDemoWnd(automatic ? argv[2] : "");
    if (!window->Create(nullptr, std::string())) {
        std::fprintf(stderr, "korvane-controls-demo: %s\n", window->GetLastError().c_str());
        return 1;
    }
    window->CenterWindow();
    window->ShowWindow();
    // The loop ends with the code posted from OnFinalMessage: exitCode_, 0 unless a check failed.
    const int result = korvane::toolkit::RunMessageLoop();
    delete window;
    return result;
}
