/*
 * Drives the main window through simulated clicks, mouse moves, keys and menu choices, and checks
 * the page shown, control visibility, texts in the current language, hit-test areas and layout
 * tidiness. The MainWindow fixture owns a scan log in a temporary folder, the source catalogue
 * built on it, and the window; SetUp sets English and creates, shows and lays out a new window.
 * Table-driven tests call TearDown then SetUp for each case, so every case starts from a new
 * window on the mode page. MainWindowWithADisk puts a fake disk tree in scope around that same
 * SetUp, so the window lists its volume.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/file_type_choice.h"
#include "controls_test_window.h"
#include "layout_checks.h"
#include "results/categories.h"
#include "results/scan_log.h"
#include "support/fake_disk_tree.h"
#include "support/fixtures.h"
#include "ui/languages/language_manager.h"
#include "ui/popups/message_box.h"
#include "ui/toolkit/container.h"
#include "ui/toolkit/label.h"
#include "ui/toolkit/option.h"
#include "ui/controls/disk_list.h"
#include "ui/windows/main_wnd.h"

namespace korvane::ui {
namespace {

using test::Centre;
using toolkit::CControlUI;
using toolkit::COptionUI;
using toolkit::WindowImplBase;

// Reads the key from the Messages section that LanguageManager gives at the time of the call.
std::string Message(const char* key) {
    return LanguageManager::Instance().GetSection("Messages")[key];
}

// The files a scan found, as the result page is told.
constexpr std::size_t kFound = 1234;

// The result page's hint: the language's text with the number in it.
void ExpectFoundFilesHint(const std::string& shown, const std::string& where) {
    // Only the part of the format before its %s is compared exactly, and the count need only
    // appear somewhere in the shown text; a format without %s fails the check rather than matching
    // trivially.
    const std::string format = Message("MSG0802");
    const std::size_t placeholder = format.find("%s");
    ASSERT_NE(placeholder, std::string::npos) << where;
    EXPECT_EQ(shown.substr(0, placeholder), format.substr(0, placeholder)) << where;
    EXPECT_NE(shown.find(std::to_string(kFound)), std::string::npos) << where;
}

// Members are built in declaration order: the folder before the scan log that writes in it, then
// the catalogue on the log; window_ is declared last, so it is destroyed first, while the
// catalogue it was given still exists.
class MainWindow : public ::testing::Test {
public:
    void SetUp() override {
        LanguageManager::Instance().SetLanguage("English");
        // The new window is constructed before the assignment destroys the previous one, so a
        // repeated SetUp briefly holds both; sources_ is the same catalogue for every window of
        // the test.
        window_ = std::make_unique<CMainWnd>(sources_);
        // A creation failure stops the test with the window's last error, since every later step
        // needs the window.
        ASSERT_TRUE(window_->Create(nullptr, std::string())) << window_->GetLastError();
        window_->ShowWindow();
        // Laying out here gives controls the positions that Click and the Centre-based mouse
        // simulations depend on.
        window_->Layout();
    }
    // Restores English without destroying the window; the window goes only when SetUp replaces it
    // or the fixture is destroyed.
    void TearDown() override { LanguageManager::Instance().SetLanguage("English"); }

    CMainWnd& Window() { return *window_; }
    CControlUI* Find(const char* name) { return window_->FindControl(name); }
    COptionUI* Option(const char* name) { return window_->FindControl<COptionUI>(name); }
    // Clicks a control through the mouse, as the user does.
    void Click(const char* name) {
        // Layout before the click makes the control's position current so the simulated mouse hits
        // it; Layout after it places whatever the click showed or hid.
        window_->Layout();
        // ClickControl gives false when the control is not shown, which fails the test here rather
        // than at a later check.
        ASSERT_TRUE(window_->ClickControl(name)) << name << " is not shown";
        window_->Layout();
    }
    int Page() { return window_->Pages().Current(); }
    // What selecting a source row on the media page makes reachable.
    void SelectSource() {
        // Gives the two controls the enabled state a chosen row would give, without selecting a
        // row in the disk list.
        Find("TabFileType")->SetEnabled(true);
        Find("BtnAdvanceScan")->SetEnabled(true);
    }
    // The file-type page, through the media page for recovery.
    void ShowFileTypes() {
        // Goes through the recovery mode button, so the media page is in recovery mode before
        // BtnAdvanceScan moves on to page 2.
        Click("BtnDeepRecovery");
        SelectSource();
        Click("BtnAdvanceScan");
    }

    // The type options of a file-type block (rows 1...).
    std::vector<COptionUI*> TypeOptions(const char* block) {
        std::vector<COptionUI*> options;
        auto* container = window_->FindControl<toolkit::CContainerUI>(block);
        // Row 0 of the block is skipped; a row that is not a container, and a cell that is not an
        // option, add nothing.
        for (int row = 1; row < container->GetCount(); ++row) {
            auto* cells = toolkit::As<toolkit::CContainerUI>(container->GetItemAt(row));
            for (int index = 0; cells != nullptr && index < cells->GetCount(); ++index) {
                if (auto* option = toolkit::As<COptionUI>(cells->GetItemAt(index)))
                    options.push_back(option);
            }
        }
        return options;
    }

private:
    korvane::test::TemporaryFolder scanLogFolder_;
    results::CScanLog scanLog_{scanLogFolder_.Path()};
    app::SourceCatalogue sources_{scanLog_};
    std::unique_ptr<CMainWnd> window_;
};

// How a page was reached, and what it shows then.
struct PageCase {
    const char* what;
    // Runs on a newly created window, so each route starts from the mode page.
    std::function<void(MainWindow&)> reach;
    // The index Pages().Current() must give after reach runs: 0 mode, 1 media, 2 file types, 3
    // results, as the cases below set them.
    int page;
    std::vector<const char*> shown;
    std::vector<const char*> hidden;
    const char* title;    // Txt1's key; none on the mode page
    const char* tabScan;  // TabScan's key, where the page writes it
    // Expected text colour of Txt1; compared only when title is set.
    toolkit::Color titleColor;
};

TEST_F(MainWindow, EachPageSetsTheControlsAroundItForTheMode) {
    // Both media cases are page 1 but differ in buttons, title and tab text, so the mode, not the
    // page index alone, decides those controls.
    const PageCase cases[] = {
        {"mode page at start",
         [](MainWindow&) {},
         0,
         {"SubBar1"},
         {"ToolBar2", "ToolBar3", "ToolBtn", "SubBar2", "Txt1", "Txt2"},
         nullptr,
         nullptr,
         0},
        {"media page for recovery",
         [](MainWindow& w) { w.Click("BtnDeepRecovery"); },
         1,
         {"ToolBar2", "ToolBar3", "ToolBtn", "SubBar2", "Txt1", "Txt2", "BtnScan", "BtnAdvanceScan",
          "BtnLoadImage", "TabFileType", "TabRecover"},
         {"SubBar1", "BtnRecover", "BtnCreateImage", "SelectedFileInfo"},
         "MSG0501",
         "MSG0503",
         0xFF0089BE},
        {"media page for an image",
         [](MainWindow& w) { w.Click("BtnCreateImageMode"); },
         1,
         {"ToolBar2", "ToolBar3", "ToolBtn", "SubBar2", "Txt1", "Txt2", "BtnCreateImage"},
         {"SubBar1", "BtnScan", "BtnAdvanceScan", "BtnLoadImage", "BtnRecover", "TabFileType",
          "TabRecover", "SelectedFileInfo"},
         "MSG0212",
         "MSG0211",
         0xFF0089BE},
        {"file-type page",
         [](MainWindow& w) { w.ShowFileTypes(); },
         2,
         {"ToolBar2", "ToolBar3", "BtnScan", "TabFileType"},
         {"BtnAdvanceScan", "BtnLoadImage", "BtnRecover", "SelectedFileInfo"},
         "MSG0601",
         "MSG0503",
         0xFFE47100},
        {"result page",
         [](MainWindow& w) {
             w.Click("BtnDeepRecovery");
             // The scan start is noted before the found count is shown, the order every test here
             // uses to reach the result page.
             w.Window().Pages().NoteScanStart();
             w.Window().Pages().ShowFoundFiles(kFound);
         },
         3,
         {"ToolBar2", "ToolBar3", "BtnRecover", "SelectedFileInfo", "TabRecover"},
         {"BtnScan", "BtnAdvanceScan", "BtnLoadImage"},
         "MSG0801",
         "MSG0503",
         0xFF316D1E},
    };
    for (const PageCase& check : cases) {
        // TearDown then SetUp gives each case a new window; the first pass discards the window the
        // fixture made for the test.
        TearDown();
        SetUp();
        check.reach(*this);
        EXPECT_EQ(Page(), check.page) << check.what;
        for (const char* name : check.shown)
            EXPECT_TRUE(Find(name)->IsVisible()) << check.what << ": " << name;
        for (const char* name : check.hidden)
            EXPECT_FALSE(Find(name)->IsVisible()) << check.what << ": " << name;
        // The mode page case ends here: it has no Txt1 or TabScan text to compare, so only
        // visibility is checked.
        if (check.title == nullptr) continue;
        EXPECT_EQ(Find("Txt1")->GetText(), Message(check.title)) << check.what;
        EXPECT_EQ(Find("TabScan")->GetText(), Message(check.tabScan)) << check.what;
        EXPECT_EQ(Window().FindControl<toolkit::CLabelUI>("Txt1")->GetTextColor(), check.titleColor)
            << check.what;
        // Only the result page writes the found-files hint into Txt2.
        if (check.page == 3) ExpectFoundFilesHint(Find("Txt2")->GetText(), check.what);
    }
}

TEST_F(MainWindow, TheModeButtonsSetTheModesOfTheScanAndOfThePage) {
    Click("BtnCreateImageMode");
    EXPECT_EQ(Window().GetPageMode(), PageMode::kImageCreation);
    // The image mode puts its own picture on TabScan and the recovery mode below another, so the
    // tab's image follows the mode.
    EXPECT_NE(Find("TabScan")->GetForeImage().find("btn_create_image.png"), std::string::npos);
    // Returning to the mode page lets the second button be clicked from the same start.
    Click("BtnPrev");
    EXPECT_EQ(Page(), 0);
    Click("BtnDeepRecovery");
    EXPECT_EQ(Window().GetPageMode(), PageMode::kRecovery);
    EXPECT_EQ(Window().GetScanMode(), app::ScanMode::kDeep);
    EXPECT_NE(Find("TabScan")->GetForeImage().find("Controls.png"), std::string::npos);
}

// The machine has one disk with one FAT32 volume.
class MainWindowWithADisk : public MainWindow {
public:
    // The disk is added in the constructor, before SetUp, so the tree is complete when its scope
    // is entered.
    MainWindowWithADisk() { tree_.AddDisk("sdb", korvane::test::FixturePath("fat32.img")); }
    void SetUp() override {
        // The tree is put in scope before the base SetUp creates the window, so the window lists
        // its disk from the start.
        scope_.emplace(tree_);
        MainWindow::SetUp();
    }
    void TearDown() override {
        MainWindow::TearDown();
        // The scope ends only after the base TearDown, the reverse of SetUp's order.
        scope_.reset();
    }

private:
    korvane::test::FakeDiskTree tree_;
    std::optional<korvane::test::ScopedDiskTree> scope_;
};

// The volume a mode button preselects is the chosen source: its details
// show and it can be imaged or scanned without being clicked first.
TEST_F(MainWindowWithADisk, AModeButtonChoosesTheFirstVolumeAsTheSource) {
    auto* disks = Window().FindControl<CDiskListUI>("DiskList");
    // Two rows: the disk's node and its one volume at row 1.
    ASSERT_EQ(disks->GetCount(), 2);
    for (const char* button : {"BtnCreateImageMode", "BtnDeepRecovery"}) {
        // Each pass clears the selection and Label3 first, so what the button sets cannot be left
        // over from the previous pass.
        disks->SelectItem(-1);
        Find("Label3")->SetText({});
        Click(button);
        EXPECT_EQ(disks->GetCurSel(), 1) << button;
        EXPECT_TRUE(Window().MediaPage().SourceSelected()) << button;
        // Label3 holds the MSG0205 text followed by the volume's file system.
        EXPECT_EQ(Find("Label3")->GetText(), Message("MSG0205") + " FAT32") << button;
        Click("BtnPrev");
    }
}

TEST_F(MainWindow, HoveringAModeButtonExplainsIt) {
    const std::pair<const char*, const char*> cases[] = {{"BtnDeepRecovery", "MSG0103"},
                                                         {"BtnCreateImageMode", "MSG0104"}};
    for (const auto& [button, key] : cases) {
        // Moving onto the button's centre is enough; no click is made, so the page stays on 0.
        Window().SimulateMouseMove(Centre(Find(button)));
        EXPECT_EQ(Find("TxtMainInfo")->GetText(), Message(key)) << button;
    }
}

TEST_F(MainWindow, StepBackLeadsToThePageTheUserCameFrom) {
    struct Case {
        const char* what;
        bool scanFromFileTypes;  // else the media page (no scan: -1 page)
        bool scan;
        int expected;
    };
    const Case cases[] = {
        {"results of a scan started on the media page", false, true, 1},
        {"results of a scan started on the file-type page", true, true, 2},
        {"file-type page", true, false, 1},
        {"media page", false, false, 0},
    };
    for (const Case& check : cases) {
        TearDown();
        SetUp();
        Click("BtnDeepRecovery");
        // SelectSource enables TabFileType so that clicking it can reach the file-type page.
        if (check.scanFromFileTypes) {
            SelectSource();
            Click("TabFileType");
        }
        // The result page is reached from the page showing at this point; the cases expect BtnPrev
        // to return there.
        if (check.scan) {
            Window().Pages().NoteScanStart();
            Window().Pages().ShowFoundFiles(kFound);
            ASSERT_EQ(Page(), 3) << check.what;
        }
        Click("BtnPrev");
        EXPECT_EQ(Page(), check.expected) << check.what;
        // Page 2 is reached through TabFileType and page 1 through TabScan, so that tab's option
        // must be selected; page 0 has no tab to check.
        const char* tab = check.expected == 2 ? "TabFileType" : "TabScan";
        if (check.expected != 0) {
            EXPECT_TRUE(Option(tab)->IsSelected()) << check.what;
        }
    }
}

TEST_F(MainWindow, StepForwardFromTheMediaPageWantsAScannableSource) {
    Click("BtnDeepRecovery");
    // With BtnScan disabled the media page has no scannable source, and StepForward must refuse
    // with a modal message.
    Find("BtnScan")->SetEnabled(false);
    std::string said;
    {
        // The observer gets the modal box, records its message and closes it with IDOK so
        // StepForward returns; it watches only inside this block.
        WindowImplBase::ScopedModalObserver observer([&](WindowImplBase& box) {
            said = box.FindControl("message")->GetText();
            box.Close(toolkit::IDOK);
        });
        Window().Pages().StepForward();
    }
    // The English text itself is compared, since SetUp chose English.
    EXPECT_EQ(said, "Please select disk media for next step!");
    EXPECT_EQ(Page(), 1);
    Find("BtnScan")->SetEnabled(true);
    // Enabling BtnScan alone lets the same call reach page 2.
    Window().Pages().StepForward();
    EXPECT_EQ(Page(), 2);
}

TEST_F(MainWindow, EnterAndEscapeDoNothing) {
    struct Case {
        toolkit::WParam key;
        int page;  // after the key, with the first mode button focused
    };
    // Space presses the focused button: the focus is where the keys go.
    const Case cases[] = {{toolkit::VK_RETURN, 0}, {toolkit::VK_ESCAPE, 0}, {toolkit::VK_SPACE, 1}};
    for (const Case& check : cases) {
        TearDown();
        SetUp();
        Find("BtnDeepRecovery")->SetFocus();
        Window().SimulateKey(check.key);
        // The predicate never turns true, so messages are pumped for the whole timeout of 50 and
        // the key is handled before the checks.
        toolkit::PumpMessagesUntil([] { return false; }, 50);
        // Enter and Escape leave the mode page and keep the window open; Space pressing the
        // focused button to page 1 shows the keys did reach it.
        EXPECT_EQ(Page(), check.page) << check.key;
        EXPECT_TRUE(Window().IsWindowVisible()) << check.key;
    }
}

// How many of the types are of a category.
std::size_t CountOf(const std::vector<std::string>& types, std::string_view category) {
    return static_cast<std::size_t>(
        std::count_if(types.begin(), types.end(), [category](const std::string& type) {
            // Builds a file name with the type as its extension, so CategoryOf classifies the type
            // as it would a file; e.g. "png" becomes "x.png".
            return results::CategoryOf("x." + type) == category;
        }));
}

TEST_F(MainWindow, ACategoryBoxSetsItsTypesAndEachTypeChoosesOnlyItsOwnExtensions) {
    ShowFileTypes();
    // The full choice at the start; the end of the test expects exactly this list back, in the
    // same order.
    const std::vector<std::string> everything = app::ChosenFileTypes();
    const std::size_t photoTypes = CountOf(everything, results::kCategoryPhoto);
    // More than one photo and video type are needed, so that clearing a category and choosing one
    // type differ from all and from none.
    ASSERT_GT(photoTypes, 1u);
    ASSERT_GT(CountOf(everything, results::kCategoryVideo), 1u);
    ASSERT_NE(app::OptionOfFileType("other"), nullptr);
    const std::vector<COptionUI*> photos = TypeOptions("FileTypePhoto");
    ASSERT_GT(photos.size(), 1u);

    // Unchecking the category box clears each photo option and drops only photo types: the chosen
    // count falls by exactly photoTypes.
    Click("OptPhotoFile");
    for (COptionUI* option : photos) EXPECT_FALSE(option->IsSelected()) << option->GetText();
    EXPECT_EQ(CountOf(app::ChosenFileTypes(), results::kCategoryPhoto), 0u);
    EXPECT_EQ(app::ChosenFileTypes().size(), everything.size() - photoTypes);

    COptionUI* png = nullptr;
    // Keeps the last option whose user data is "png"; png stays nullptr if none has it.
    for (COptionUI* option : photos) png = option->GetUserData() == "png" ? option : png;
    ASSERT_NE(png, nullptr);
    // Clicked with the mouse at its centre, so the option reacts as it would to a user.
    Window().SimulateClick(Centre(png));
    EXPECT_TRUE(png->IsSelected());
    EXPECT_EQ(CountOf(app::ChosenFileTypes(), results::kCategoryPhoto), 1u);
    // The lookup from type to option gives back the very option clicked.
    EXPECT_EQ(app::OptionOfFileType("png"), png);

    // The side button toggles the whole category back.
    Click("BtnPhoto");
    EXPECT_TRUE(Option("OptPhotoFile")->IsSelected());
    EXPECT_EQ(app::ChosenFileTypes(), everything);
}

TEST_F(MainWindow, TheExistingFilesBoxChoosesWhetherScansListThem) {
    ShowFileTypes();
    // The box starts unchecked on a new window; each click flips it, first to true, then to false,
    // and LiveFilesChosen follows it.
    EXPECT_FALSE(app::LiveFilesChosen());
    for (const bool chosen : {true, false}) {
        Click("OptLiveFiles");
        EXPECT_EQ(Option("OptLiveFiles")->IsSelected(), chosen);
        EXPECT_EQ(app::LiveFilesChosen(), chosen);
    }
    // The file types stay as they were.
    EXPECT_NE(app::OptionOfFileType("other"), nullptr);
}

// The pages as the user reaches them.
struct PageRoute {
    const char* name;
    std::function<void(MainWindow&)> reach;
};
// Shared by the language and tidiness tests; each route assumes a new window on the mode page, and
// the mode route only hovers the first mode button so its explanation shows.
const PageRoute kPageRoutes[] = {
    {"mode",
     [](MainWindow& w) { w.Window().SimulateMouseMove(Centre(w.Find("BtnDeepRecovery"))); }},
    {"media", [](MainWindow& w) { w.Click("BtnDeepRecovery"); }},
    {"media-image", [](MainWindow& w) { w.Click("BtnCreateImageMode"); }},
    {"file-types", [](MainWindow& w) { w.ShowFileTypes(); }},
    {"results",
     [](MainWindow& w) {
         w.Click("BtnDeepRecovery");
         w.Window().Pages().NoteScanStart();
         w.Window().Pages().ShowFoundFiles(kFound);
     }},
};

TEST_F(MainWindow, ALanguageChosenInTheAssistMenuRewritesTheTextsOfThePageShowing) {
    // Keys the page writes (Messages) and captions of the layout (MainWnd).
    struct Case {
        const char* page;
        std::vector<std::pair<const char*, const char*>> messages;  // control, key
    };
    const Case cases[] = {
        {"mode", {}},
        {"media", {{"Txt1", "MSG0501"}, {"Txt2", "MSG0502"}, {"TabScan", "MSG0503"}}},
        {"media-image", {{"Txt1", "MSG0212"}, {"Txt2", "MSG0213"}, {"TabScan", "MSG0211"}}},
        {"file-types", {{"Txt1", "MSG0601"}, {"Txt2", "MSG0602"}}},
        {"results", {{"Txt1", "MSG0801"}}},
    };
    for (const Case& check : cases) {
        TearDown();
        SetUp();
        for (const PageRoute& route : kPageRoutes) {
            // Only the route named by the case runs.
            if (std::string_view(route.name) == check.page) route.reach(*this);
        }
        // The English caption is kept so the wait below can tell when it changes.
        const std::string englishScan = Find("BtnScan")->GetText();
        CAssistMenuWnd* menu = Window().OpenAssistMenu();
        ASSERT_NE(menu, nullptr);
        menu->Layout();
        // Hovering item_language opens the language submenu, which GetSubMenu then gives.
        menu->SimulateMouseMove(Centre(menu->FindControl("item_language")));
        CMenuWnd* languages = menu->GetSubMenu();
        ASSERT_NE(languages, nullptr) << check.page;
        languages->Layout();
        CControlUI* german = languages->FindControl("Deutsch");
        ASSERT_NE(german, nullptr) << check.page;
        languages->SimulateClick(Centre(german));
        // Waits up to 5000 for the switch to reach the main window's captions, failing with this
        // message if it never does.
        ASSERT_TRUE(toolkit::PumpMessagesUntil(
            [&] { return Find("BtnScan")->GetText() != englishScan; }, 5000))
            << check.page << ": the captions stay English";
        EXPECT_EQ(LanguageManager::Instance().CurrentLanguage(), "Deutsch");
        // Captions come from the MainWnd section and page texts from Messages, both now read in
        // the chosen language.
        EXPECT_EQ(Find("BtnScan")->GetText(),
                  LanguageManager::Instance().GetSection("MainWnd")["BtnScan"]);
        EXPECT_EQ(Find("TabFileType")->GetText(),
                  LanguageManager::Instance().GetSection("MainWnd")["TabFileType"]);
        for (const auto& [control, key] : check.messages) {
            EXPECT_EQ(Find(control)->GetText(), Message(key)) << check.page << ": " << control;
        }
        if (std::string_view(check.page) == "results")
            ExpectFoundFilesHint(Find("Txt2")->GetText(), check.page);
        // Shown where this machine lists fewer disks than it has.
        if (CControlUI* access = Find("LblDiskAccess"); access->IsVisible()) {
            EXPECT_EQ(access->GetText(), Message("MSG0215")) << check.page;
        }
    }
}

// The closed main window ends the program's message loop for good, so this
// runs in a process of its own.
TEST_F(MainWindow, ExitInTheAssistMenuClosesTheWindow) {
    // Runs the block in a newly started copy of the test program, which repeats this test's SetUp,
    // so the parent's window and message loop are untouched.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The exit code tells the outcomes apart: 2 when no menu opens, 1 when the window still exists
    // after pumping for 5000, 0 when it closed.
    EXPECT_EXIT(
        {
            CAssistMenuWnd* menu = Window().OpenAssistMenu();
            if (menu == nullptr) std::exit(2);
            menu->Layout();
            menu->SimulateClick(Centre(menu->FindControl("item_exit")));
            std::exit(toolkit::PumpMessagesUntil([&] { return !Window().IsCreated(); }, 5000) ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

TEST_F(MainWindow, TheTitleBarOffersMaximiseOrRestoreAsTheWindowIs) {
    struct Step {
        const char* button;
        bool maximized;
    };
    // Maximise, restore, maximise again, so each button is pressed from the state in which it is
    // shown.
    const Step steps[] = {{"maxbtn", true}, {"restorebtn", false}, {"maxbtn", true}};
    EXPECT_TRUE(Find("maxbtn")->IsVisible());
    EXPECT_FALSE(Find("restorebtn")->IsVisible());
    for (const Step& step : steps) {
        Click(step.button);
        // The state change is awaited by pumping messages for up to 5000 rather than assumed right
        // after the click.
        ASSERT_TRUE(toolkit::PumpMessagesUntil(
            [&] { return Window().IsMaximized() == step.maximized; }, 5000))
            << step.button;
        // A new Layout applies the button visibilities before they are read.
        Window().Layout();
        EXPECT_EQ(Find("maxbtn")->IsVisible(), !step.maximized) << step.button;
        EXPECT_EQ(Find("restorebtn")->IsVisible(), step.maximized) << step.button;
    }
}

TEST_F(MainWindow, TheCaptionBandMovesTheWindowExceptOverItsControls) {
    struct Case {
        const char* what;
        std::function<toolkit::Point(MainWindow&)> point;
        WindowImplBase::HitTest expected;
    };
    // Two points in the top band give Caption, so dragging there moves the window, while the menu
    // button in that band gives Client so it stays clickable.
    const Case cases[] = {
        {"title bar",
         [](MainWindow&) {
             return toolkit::Point{400, 20};
         },
         WindowImplBase::HitTest::Caption},
        {"banner",
         [](MainWindow&) {
             return toolkit::Point{400, 70};
         },
         WindowImplBase::HitTest::Caption},
        {"menu button", [](MainWindow& w) { return Centre(w.Find("BtnAssist")); },
         WindowImplBase::HitTest::Client},
        {"below the band",
         [](MainWindow&) {
             return toolkit::Point{400, 200};
         },
         WindowImplBase::HitTest::Client},
        {"left border",
         [](MainWindow&) {
             // A point 2 in from the left edge must give Left, the resize border.
             return toolkit::Point{2, 300};
         },
         WindowImplBase::HitTest::Left},
        {"bottom right corner",
         [](MainWindow& w) {
             // Taken from the client size when the test runs, so the corner holds at any size;
             // e.g. 1020x670 gives (1018, 668).
             const toolkit::Size size = w.Window().GetClientSize();
             return toolkit::Point{size.cx - 2, size.cy - 2};
         },
         WindowImplBase::HitTest::BottomRight},
    };
    for (const Case& check : cases)
        EXPECT_EQ(Window().HitTestAt(check.point(*this)), check.expected) << check.what;
}

// Draws every page and the assist menu in each language, at the window's
// size and maximised, into build/renders/window; nothing may be clipped or
// overlap.
TEST_F(MainWindow, EveryPageIsTidyInEachLanguageAndSize) {
    // create_directories succeeds whether or not the folder already exists.
    const std::string folder = std::string(KORVANE_RENDER_DIR) + "/window";
    std::filesystem::create_directories(folder);
    // 2 languages × 2 sizes × 5 routes give 20 window renders, each from a new window.
    for (const char* language : {"English", "Deutsch"}) {
        for (const bool maximized : {false, true}) {
            for (const PageRoute& route : kPageRoutes) {
                TearDown();
                SetUp();
                LanguageManager::Instance().SetLanguage(language);
                // Sent right after SetLanguage so the window applies the language just chosen
                // before the route runs.
                Window().SendMessage(WM_LANGUAGE_CHANGED);
                if (maximized) {
                    // The screen without a display is smaller than the
                    // window and leaves its size as it is; this is what a
                    // desktop's screen gives it.
                    Window().ResizeClient(1600, 900);
                    Click("maxbtn");
                    ASSERT_TRUE(
                        toolkit::PumpMessagesUntil([&] { return Window().IsMaximized(); }, 5000));
                    ASSERT_TRUE(Find("restorebtn")->IsVisible());
                }
                route.reach(*this);
                Window().Layout();
                // Names such as "media-Deutsch-maximized" or "results-English-1020x670" keep every
                // render's file apart.
                const std::string name = std::string(route.name) + "-" + language +
                                         (maximized ? "-maximized" : "-1020x670");
                // Starts at the paint manager's root, so every control of the window is checked.
                test::ExpectTidy(Window().GetPaintManager().GetRoot(), name);
                EXPECT_TRUE(Window().RenderToPng(folder + "/" + name + ".png")) << name;
                // The assist menu is drawn once per language, from the mode page at the normal
                // size.
                if (std::string_view(route.name) != "mode" || maximized) continue;
                CAssistMenuWnd* menu = Window().OpenAssistMenu();
                ASSERT_NE(menu, nullptr);
                menu->Layout();
                menu->SimulateMouseMove(Centre(menu->FindControl("item_language")));
                test::ExpectTidy(menu->GetPaintManager().GetRoot(), name + " menu");
                EXPECT_TRUE(menu->RenderToPng(folder + "/assist-menu-" + language + ".png"));
                // The language submenu is rendered only when the hover opened it; no failure is
                // recorded otherwise.
                if (CMenuWnd* languages = menu->GetSubMenu()) {
                    languages->Layout();
                    EXPECT_TRUE(languages->RenderToPng(folder + "/assist-menu-languages-" +
                                                       language + ".png"));
                }
                menu->CloseMenu();
            }
        }
    }
}

}  // namespace
}  // namespace korvane::ui
