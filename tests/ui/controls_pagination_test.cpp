/*
 * Tests the page bar control: which page numbers, gaps and Prev and Next states it shows for a
 * page count and current page, what clicks do, and the notifications it sends its owner. Further
 * tests check how it fits in the program's own controls window and in narrow windows. The PageBar
 * fixture lays out a 640 by 100 window holding one Pagination named "pages". Show sets the count
 * and the current page, then calls Rearrange to rebuild the buttons and Layout to place them, in
 * that order. Reads turns what is shown into a string for comparison, and Click lays out again
 * before clicking a control's centre.
 */
#include <gtest/gtest.h>

#include "controls_test_window.h"
#include "ui/controls/pagination.h"
#include "ui/skin/program_skin.h"

#include <filesystem>

namespace korvane::ui {
namespace {

// childpadding="2" is the padding between parts that widthFor adds in the narrow-bar test.
const char* const kLayout = R"(<Window size="640,100">
  <VerticalLayout>
    <Pagination name="pages" height="30" childpadding="2"/>
  </VerticalLayout>
</Window>)";

class PageBar : public ::testing::Test {
protected:
    PageBar() : window_(kLayout) {}
    void SetUp() override {
        ASSERT_TRUE(window_.CreateAndLayOut(640, 100)) << window_.GetLastError();
        pages_ = window_.FindControl<CPaginationUI>("pages");
        ASSERT_NE(pages_, nullptr);
    }
    // The count is set before the current page, so a current page within the new count is
    // accepted; Rearrange must precede Layout so that the new buttons are the ones placed.
    void Show(int count, int current) {
        pages_->SetPageCount(count);
        pages_->SetCurrentPage(current);
        pages_->Rearrange();
        window_.Layout();
    }
    // What the bar shows between Prev and Next, left to right: page
    // numbers, "..." gaps, the selected page in brackets.
    std::string Reads() const {
        // Hidden parts, parts with empty text, Prev and Next are skipped; for example "[1] 2 3 ...
        // 99 100" joins its parts with single spaces.
        std::string text;
        for (int index = 0; index < pages_->GetCount(); ++index) {
            const toolkit::CControlUI* child = pages_->GetItemAt(index);
            if (!child->IsVisible() || child->GetText().empty() ||
                child == pages_->GetPrevButton() || child == pages_->GetNextButton()) {
                continue;
            }
            // Only options can be selected, so the cast decides the brackets; a null result reads
            // as unselected.
            const auto* option = dynamic_cast<const toolkit::COptionUI*>(child);
            const std::string shown = option != nullptr && option->IsSelected()
                                          ? "[" + child->GetText() + "]"
                                          : child->GetText();
            text += (text.empty() ? "" : " ") + shown;
        }
        return text;
    }
    void Click(toolkit::CControlUI* control) {
        window_.Layout();
        window_.SimulateClick(test::Centre(control));
    }
    test::ControlsWindow window_;
    CPaginationUI* pages_ = nullptr;
};

TEST_F(PageBar, ButtonsFollowThePageCountAndTheCurrentPage) {
    const struct {
        int count;
        int current;
        const char* reads;
        bool prev;
        bool next;
    } cases[] = {
        {100, 1, "[1] 2 3 4 5 6 7 8 9 ... 99 100", false, true},
        {100, 6, "1 2 3 4 5 [6] 7 8 9 ... 99 100", true, true},
        {100, 7, "1 2 ... 4 5 6 [7] 8 9 10 ... 99 100", true, true},
        {100, 94, "1 2 ... 91 92 93 [94] 95 96 97 ... 99 100", true, true},
        {100, 95, "1 2 ... 92 93 94 [95] 96 97 98 99 100", true, true},
        {100, 100, "1 2 ... 92 93 94 95 96 97 98 99 [100]", true, false},
        {11, 5, "1 2 3 4 [5] 6 7 8 9 10 11", true, true},
        {12, 6, "1 2 3 4 5 [6] 7 8 9 ... 11 12", true, true},
        {12, 7, "1 2 ... 4 5 6 [7] 8 9 10 11 12", true, true},
        {1, 1, "[1]", false, false},
        // The bar starts empty until its owner gives it pages.
        {0, 0, "", false, false},
    };
    // With eleven or more pages, eleven page numbers show: for 100 at 7, these are 1 2, three on
    // each side of 7, and 99 100, with a gap wherever numbers are skipped; eleven pages fit with
    // no gap.
    for (const auto& each : cases) {
        Show(each.count, each.current);
        EXPECT_EQ(Reads(), each.reads) << each.count << " pages at " << each.current;
        EXPECT_EQ(pages_->GetPrevButton()->IsEnabled(), each.prev)
            << each.count << " pages at " << each.current;
        EXPECT_EQ(pages_->GetNextButton()->IsEnabled(), each.next)
            << each.count << " pages at " << each.current;
    }
    // A current page past the last changes nothing.
    Show(100, 7);
    // 8 is past the 5 pages, so both calls are ignored and the bar still reads 100 pages at 7.
    Show(5, 8);
    EXPECT_EQ(Reads(), "1 2 ... 4 5 6 [7] 8 9 10 ... 99 100");
}

TEST_F(PageBar, EachClickChangesThePageOnceAndTellsTheOwner) {
    Show(100, 100);
    // In the arrangement for 100 at 100, button 0 holds page 1.
    Click(pages_->GetPageButton(0));
    EXPECT_EQ(pages_->GetCurrentPage(), 1);
    EXPECT_FALSE(pages_->GetPrevButton()->IsEnabled());
    EXPECT_TRUE(pages_->GetNextButton()->IsEnabled());
    EXPECT_EQ(Reads(), "[1] 2 3 4 5 6 7 8 9 ... 99 100");

    Click(pages_->GetNextButton());
    EXPECT_EQ(pages_->GetCurrentPage(), 2);
    // A page button whose number moves to another button by the new
    // arrangement leaves the selection on the current page.
    Show(100, 6);
    // At 6, button 6 holds page 7; after the click, 7 moves to another button and the selection
    // follows the page, not the button.
    Click(pages_->GetPageButton(6));
    EXPECT_EQ(pages_->GetCurrentPage(), 7);
    EXPECT_EQ(Reads(), "1 2 ... 4 5 6 [7] 8 9 10 ... 99 100");
    Click(pages_->GetPrevButton());
    EXPECT_EQ(pages_->GetCurrentPage(), 6);
    // At 7 the buttons hold 1 2 4 5 6 7 8 9 10 99 100, so button 10 is page 100.
    Click(pages_->GetPageButton(10));
    EXPECT_EQ(pages_->GetCurrentPage(), 100);

    // Five clicks above, five updatepage notifications, each sent from the bar named "pages".
    EXPECT_EQ(window_.Seen("updatepage"), std::vector<std::string>(5, "pages"));
    // The bar's buttons are its own business.
    EXPECT_TRUE(window_.Seen("click").empty());
    EXPECT_TRUE(window_.Seen("selectchanged").empty());
}

TEST_F(PageBar, TheOwnerMayChangeThePagesWhenTold) {
    Show(20, 3);
    // The handler cuts the count to 4 while the click is handled; the current page becomes 4 and
    // Next is disabled.
    window_.onNotify = [this](toolkit::TNotifyUI& msg) {
        if (msg.sType == "updatepage") pages_->SetPageCount(4);
    };
    Click(pages_->GetNextButton());
    EXPECT_EQ(pages_->GetCurrentPage(), 4);
    EXPECT_EQ(Reads(), "1 2 3 [4]");
    EXPECT_FALSE(pages_->GetNextButton()->IsEnabled());
}

// The program's window of controls, from the skin built into the program.
class ControlsDemoWindow : public test::ControlsWindow {
public:
    // The empty layout is replaced by the skin file named below, read from the program's built-in
    // archive.
    ControlsDemoWindow() : ControlsWindow("<Window/>") {}

protected:
    std::string GetSkinFile() override { return "xml/ControlsDemo.xml"; }
    std::shared_ptr<const toolkit::SkinArchive> GetSkinArchive() override { return ProgramSkin(); }
};

TEST(PageBarInTheWindow, AtTheMainWindowsWidthTheTextAndNextStayWhole) {
    ControlsDemoWindow window;
    ASSERT_TRUE(window.CreateAndLayOut(1020, 670)) << window.GetLastError();
    auto* pages = window.FindControl<CPaginationUI>("FilePages");
    toolkit::CLabelUI* info = window.FindControl<toolkit::CLabelUI>("PageInfo");
    ASSERT_NE(pages, nullptr);
    ASSERT_NE(info, nullptr);
    // Each current page is shown with the label set to its "Page n of 100" text before Rearrange
    // and Layout.
    for (const int current : {1, 7, 50, 94, 100}) {
        pages->SetPageCount(100);
        pages->SetCurrentPage(current);
        info->SetText("Page " + std::to_string(current) + " of 100");
        pages->Rearrange();
        window.Layout();
        EXPECT_TRUE(info->IsTextFitting()) << current;
        const toolkit::Rect bar = pages->GetPos();
        // Every shown part lies inside the bar, Next last of them, and the
        // current page is among them.
        bool currentShown = false;
        for (int index = 0; index < pages->GetCount(); ++index) {
            const toolkit::CControlUI* part = pages->GetItemAt(index);
            if (!part->IsVisible() || part->GetText().empty()) continue;
            EXPECT_GE(part->GetPos().left, bar.left) << current << " " << part->GetText();
            EXPECT_LE(part->GetPos().right, bar.right) << current << " " << part->GetText();
            EXPECT_LE(part->GetPos().right, pages->GetNextButton()->GetPos().right) << current;
            if (part->GetText() == std::to_string(current)) currentShown = true;
        }
        EXPECT_TRUE(pages->GetNextButton()->IsVisible());
        EXPECT_TRUE(currentShown) << current;
        // At this width the bar shows fewer than kButtonLimit page buttons, but at least 5.
        EXPECT_LT(pages->GetShownButtonLimit(), CPaginationUI::kButtonLimit) << "eleven buttons do not fit";
        EXPECT_GE(pages->GetShownButtonLimit(), 5);
    }
    const std::filesystem::path folder = std::filesystem::path(KORVANE_RENDER_DIR);
    // The folder is created first so that RenderToPng has somewhere to write.
    std::filesystem::create_directories(folder);
    EXPECT_TRUE(window.RenderToPng((folder / "pager-1020.png").string()));
}

TEST_F(PageBar, ANarrowBarShowsFewerPagesAroundTheCurrentOne) {
    Show(100, 50);
    // The width that holds Prev, Next, both gaps and a number of page
    // buttons, with the bar's padding of 2 between every two parts.
    const int pageWidth = pages_->GetPageButton(0)->GetFixedWidth();
    // For 5 buttons the width is the widths of Prev and Next, plus 2 x 16 for the gaps, plus (5 +
    // 5) x 2 for padding, plus 5 page widths.
    const auto widthFor = [&](int buttons) {
        return pages_->GetPrevButton()->GetFixedWidth() + pages_->GetNextButton()->GetFixedWidth() + 2 * 16 +
               (buttons + 5) * 2 + buttons * pageWidth;
    };
    const struct {
        int buttons;
        int current;
        const char* reads;
    } cases[] = {
        {11, 50, "1 2 ... 47 48 49 [50] 51 52 53 ... 99 100"},
        {8, 50, "1 2 ... 49 [50] 51 ... 99 100"},
        {7, 50, "1 2 ... 49 [50] 51 ... 99 100"},
        {5, 50, "1 ... 49 [50] 51 ... 100"},
        {5, 1, "[1] 2 3 4 ... 100"},
        {5, 100, "1 ... 97 98 99 [100]"},
        {3, 50, "1 ... [50] ... 100"},
        {2, 50, ""},
    };
    // The window is resized before Show, so Rearrange and Layout work at that width; with room for
    // only 2 buttons the bar shows no numbers at all.
    for (const auto& each : cases) {
        window_.ResizeClient(widthFor(each.buttons), 100);
        Show(100, each.current);
        EXPECT_EQ(Reads(), each.reads) << each.buttons << " buttons at " << each.current;
        // Next must end within the width allowed, whatever the number of buttons.
        EXPECT_LE(pages_->GetNextButton()->GetPos().right, widthFor(each.buttons)) << each.buttons;
    }
}

}  // namespace
}  // namespace korvane::ui
