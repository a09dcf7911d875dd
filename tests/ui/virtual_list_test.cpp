// The virtual list: rows drawn from a model on demand, columns that sort,
// resize and stretch, selection by mouse and keys with Shift and Ctrl, and
// the check column.

#include <gtest/gtest.h>

#include <QApplication>
#include <QGuiApplication>
#include <QHelpEvent>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QTest>
#include <QWindow>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "toolkit_test_window.h"
#include "ui/toolkit/option.h"
#include "ui/toolkit/row_selection.h"
#include "ui/toolkit/virtual_list.h"

namespace korvane::toolkit {
namespace {

using test::TestWindow;

// Rows numbered from 0; column 0 is the check column, column 1 a long name
// (elided in its column), column 2 a number that sorts, column 3 a type
// that does not sort. It records what the list asks of it.
class CountingModel : public IVirtualListModel {
public:
    explicit CountingModel(int rows) : rows_(rows) {}
    int RowCount() const override { return rows_; }
    // Every request is counted and its row noted, so tests can tell how many cells and which rows
    // a paint read; for example row 3 gives "a rather long file name number 3.jpg" in column 1 and
    // "3" in column 2, and column 0 falls through to the empty string.
    std::string CellText(int row, int column) const override {
        ++cellRequests;
        requestedRows.insert(row);
        if (column == 1) return "a rather long file name number " + std::to_string(row) + ".jpg";
        if (column == 2) return std::to_string(row);
        return column == 3 ? "jpg" : "";
    }
    bool IsChecked(int row) const override { return checked.count(row) != 0; }
    // Checked rows live in a set, so checking a row twice keeps one entry and unchecking an
    // unchecked row changes nothing.
    void SetChecked(int row, bool on) override { on ? (void)checked.insert(row) : (void)checked.erase(row); }
    // Every request is recorded, even a refused one; only columns 1 and 2 report success, so a
    // click on column 3 shows up in sorts while the list is told the sort did not happen.
    bool Sort(int column, bool ascending) override {
        sorts.push_back({column, ascending});
        return column == 1 || column == 2;
    }

    // Mutable because CellText, which updates them, is const.
    mutable int cellRequests = 0;
    mutable std::set<int> requestedRows;
    std::set<int> checked;
    std::vector<std::pair<int, bool>> sorts;

private:
    int rows_;
};

// The Label inside VirtualList is not a column; the first test expects it not to be found as a
// control at all. The declared widths add up to 26 + 150 + 90 + 70 = 336, narrower than the 520
// wide window, and FileName is the column marked to stretch.
const char* const kLayout = R"(<Window size="520,300">
  <VerticalLayout>
    <VirtualList name="files" itemheight="20" headerheight="26" sortarrowcolor="#FFFF0000">
      <VirtualColumn name="CheckAll" width="26" check="true">
        <CheckBox name="ChkSelAll" width="16" height="16" padding="5,5,0,0"/>
      </VirtualColumn>
      <VirtualColumn name="FileName" text="Name" width="150" minwidth="60" stretch="true"/>
      <VirtualColumn name="Size" text="Size" width="90" minwidth="40" sortfirst="descending" align="right"/>
      <VirtualColumn name="Type" text="Type" width="70" minwidth="50"/>
      <Label name="stray" text="not a column"/>
    </VirtualList>
  </VerticalLayout>
</Window>)";

// Creates the folder named by KORVANE_RENDER_DIR when absent and returns the path of the named
// file inside it.
std::string RenderPath(const std::string& name) {
    const std::filesystem::path folder = std::filesystem::path(KORVANE_RENDER_DIR);
    std::filesystem::create_directories(folder);
    return (folder / name).string();
}

// The shown window as Qt knows it, to hold modifier keys through Qt's own
// input path.
QWindow* ShownWindow() {
    // Returns the first visible top-level window, or nullptr when none is shown.
    for (QWindow* window : QGuiApplication::topLevelWindows()) {
        if (window->isVisible()) return window;
    }
    return nullptr;
}

// Holds Shift or Ctrl down while it lives.
class HeldModifier {
public:
    // The key is pressed on construction and released on destruction, so the modifier covers only
    // what runs inside the enclosing scope, such as one click in a selection step.
    HeldModifier(Qt::Key key, Qt::KeyboardModifier modifier) : key_(key) {
        QTest::keyPress(ShownWindow(), key, modifier);
    }
    ~HeldModifier() { QTest::keyRelease(ShownWindow(), key_, Qt::NoModifier); }

private:
    Qt::Key key_;
};

class VirtualList : public ::testing::Test {
protected:
    VirtualList() : window_(kLayout) {}
    // The window is created at 520 x 300 and shown, then the model is attached and the window laid
    // out again, so every test starts with the million rows in place and with no notifications
    // from the setup.
    void SetUp() override {
        ASSERT_TRUE(window_.CreateAndLayOut(520, 300)) << window_.GetLastError();
        window_.ShowWindow(true);
        list_ = window_.FindControl<CVirtualListUI>("files");
        ASSERT_NE(list_, nullptr);
        list_->SetModel(&model_);
        window_.Layout();
        window_.notifications.clear();
    }
    // Integer midpoint of the cell, e.g. left 26 and right 176 give x = 101.
    Point CellCentre(int row, int column) const {
        const Rect cell = list_->CellRect(row, column);
        return {(cell.left + cell.right) / 2, (cell.top + cell.bottom) / 2};
    }
    Point HeaderCentre(int column) const {
        const Rect& pos = list_->GetColumn(column)->GetPos();
        return {(pos.left + pos.right) / 2, (pos.top + pos.bottom) / 2};
    }
    std::string Selected() const {
        std::string text;
        // Runs are half-open [begin, end): {2, 6} prints "2-5" and {8, 9} prints "8", joined by
        // spaces as in "2 4-5 8".
        for (const auto& [begin, end] : list_->GetSelection().Runs()) {
            text += (text.empty() ? "" : " ") + std::to_string(begin) + (end - begin > 1 ? "-" + std::to_string(end - 1) : "");
        }
        return text;
    }
    // The window is drawn into a PNG under the render folder, which is then loaded back so the
    // pixels can be checked.
    QImage Render(const std::string& name) {
        const std::string path = RenderPath(name);
        EXPECT_TRUE(window_.RenderToPng(path));
        return QImage(QString::fromStdString(path));
    }

    // Declared before window_, so the window and its list are destroyed while the model they point
    // to still exists.
    CountingModel model_{1'000'000};
    TestWindow window_;
    CVirtualListUI* list_ = nullptr;
};

TEST_F(VirtualList, IsBuiltFromTheLayoutWithOnlyItsColumnsAsChildren) {
    ASSERT_EQ(list_->GetColumnCount(), 4);
    EXPECT_EQ(window_.FindControl("stray"), nullptr);
    EXPECT_EQ(list_->GetRowCount(), 1'000'000);
    EXPECT_EQ(list_->GetRowHeight(), 20);
    EXPECT_EQ(list_->GetHeaderArea().Height(), 26);
    EXPECT_TRUE(list_->GetColumn(0)->IsCheckColumn());
    EXPECT_FALSE(list_->GetColumn(0)->IsSortable());
    EXPECT_TRUE(list_->IsVerticalScrollBarShown());
}

TEST_F(VirtualList, OnePaintAsksTheModelOnlyForTheRowsInView) {
    // Rows that touch the view, rounded up: a rows area 250 high with 20-pixel rows gives (250 +
    // 19) / 20 = 13.
    const int inView = (list_->GetRowsArea().Height() + list_->GetRowHeight() - 1) / list_->GetRowHeight();
    const struct {
        const char* name;
        std::int64_t scroll;
    } cases[] = {{"top", 0}, {"middle", 500'000LL * 20 + 7}, {"end", -1}};
    for (const auto& each : cases) {
        list_->SetScrollPos(each.scroll < 0 ? list_->GetScrollRange() : each.scroll);
        window_.Layout();
        model_.cellRequests = 0;
        model_.requestedRows.clear();
        Render(std::string("virtual-list-paint-") + each.name + ".png");
        ASSERT_FALSE(model_.requestedRows.empty()) << each.name;
        // Three text columns per row in view (the check column asks for
        // the check mark only), one or two rows cut at the edges.
        EXPECT_LE(model_.cellRequests, 3 * (inView + 1)) << each.name;
        EXPECT_GE(model_.cellRequests, 3 * (inView - 1)) << each.name;
        // The first row partly in view, e.g. 10000007 / 20 = 500000 for the middle case.
        const int firstRow = static_cast<int>(list_->GetScrollPos() / list_->GetRowHeight());
        EXPECT_EQ(*model_.requestedRows.begin(), firstRow) << each.name;
        EXPECT_LE(*model_.requestedRows.rbegin(), firstRow + inView) << each.name;
    }
    // The rows seen are cleared at each case, so this checks the last case, the scroll to the end,
    // which must reach the final row.
    EXPECT_EQ(*model_.requestedRows.rbegin(), 999'999) << "the last row is reached";
    EXPECT_EQ(*model_.requestedRows.rbegin(), 999'999);
}

TEST_F(VirtualList, HeaderClicksSortEachColumnBothWaysAndDrawTheArrow) {
    const struct {
        int column;
        bool firstAscending;
    } cases[] = {{1, true}, {2, false}};
    for (const auto& each : cases) {
        // Each column is clicked twice: the first click sorts in its first direction (Size is
        // declared to sort descending first) and the second reverses it.
        for (const bool ascending : {each.firstAscending, !each.firstAscending}) {
            model_.sorts.clear();
            window_.notifications.clear();
            window_.SimulateClick(HeaderCentre(each.column));
            ASSERT_EQ(model_.sorts.size(), 1u);
            EXPECT_EQ(model_.sorts[0], std::make_pair(each.column, ascending));
            EXPECT_EQ(list_->GetSortColumn(), each.column);
            EXPECT_EQ(list_->IsSortAscending(), ascending);
            EXPECT_EQ(window_.notifications, std::vector<std::string>{"headerclick " + list_->GetColumn(each.column)->GetName()});

            // The arrow, in its own colour, only in the sorted column's
            // header: narrow at the top when ascending, at the bottom when
            // descending.
            const QImage picture = Render("virtual-list-sort-" + std::to_string(each.column) + (ascending ? "-up" : "-down") + ".png");
            // Each pixel row of each header is scanned for the arrow colour; the constant is the
            // opaque red given as sortarrowcolor, in QImage's ARGB form. The counts of the sorted
            // column collect top to bottom in widths, and any other column must count none.
            std::vector<int> widths;
            for (int column = 0; column < list_->GetColumnCount(); ++column) {
                const Rect& header = list_->GetColumn(column)->GetPos();
                for (int y = header.top; y < header.bottom; ++y) {
                    int red = 0;
                    // Clamped at 0 because a header scrolled off the left edge would give a
                    // negative x.
                    for (int x = std::max(header.left, 0); x < header.right; ++x) {
                        if (picture.pixel(x, y) == 0xFFFF0000u) ++red;
                    }
                    if (column == each.column && red > 0) widths.push_back(red);
                    if (column != each.column) {
                        EXPECT_EQ(red, 0) << "column " << column;
                    }
                }
            }
            // At least three pixel rows are needed before comparing the first and last widths says
            // anything about the arrow's shape.
            ASSERT_GE(widths.size(), 3u);
            if (ascending) {
                EXPECT_LT(widths.front(), widths.back());
            } else {
                EXPECT_GT(widths.front(), widths.back());
            }
        }
    }
}

TEST_F(VirtualList, AColumnHoldsItsOwnControlsAndPassesTheTabOrder) {
    auto* box = window_.FindControl<CCheckBoxUI>("ChkSelAll");
    ASSERT_NE(box, nullptr);
    // A click on the centre of the check box in the first column's header.
    window_.SimulateClick({(box->GetPos().left + box->GetPos().right) / 2, (box->GetPos().top + box->GetPos().bottom) / 2});
    EXPECT_TRUE(box->IsSelected());
    const auto& seen = window_.notifications;
    EXPECT_NE(std::find(seen.begin(), seen.end(), "selectchanged ChkSelAll"), seen.end());
    // rfind with position 0 is a prefix test, so this counts every "headerclick" entry.
    EXPECT_EQ(std::count_if(seen.begin(), seen.end(), [](const std::string& each) { return each.rfind("headerclick", 0) == 0; }), 0)
        << "the box is no header click";
    // Tab from the header's check box has to move focus on to the list.
    window_.SimulateKey(VK_TAB);
    EXPECT_EQ(window_.GetPaintManager().GetFocus(), list_);
}

TEST_F(VirtualList, AColumnThatDoesNotSortShowsNoArrowButIsReported) {
    // The model refuses the Type column, so the click is recorded in sorts while the list keeps no
    // sort column and no arrow.
    window_.SimulateClick(HeaderCentre(3));
    EXPECT_EQ(model_.sorts, (std::vector<std::pair<int, bool>>{{3, true}}));
    EXPECT_EQ(list_->GetSortColumn(), -1);
    EXPECT_EQ(list_->GetColumn(3)->GetSortIndicator(), 0);
    EXPECT_EQ(window_.notifications, std::vector<std::string>{"headerclick Type"});
}

TEST_F(VirtualList, DraggingADividerResizesItsColumnDownToTheMinimum) {
    const int nameWidth = list_->GetColumnWidth(1);
    const int sizeLeft = list_->GetColumn(2)->GetPos().left;
    // Wider than the list, the columns scroll sideways; narrower, the last
    // column takes what is left up to the list's edge.
    const struct {
        int dx;
        int width;
        bool overflow;
    } cases[] = {{+40, 130, true}, {-30, 100, true}, {-1000, 40, false}};
    for (const auto& each : cases) {
        const Rect before = list_->GetColumn(2)->GetPos();
        // The drag starts 2 pixels inside the right edge of the Size header, 10 pixels below its
        // top, to grab the divider.
        window_.SimulateDrag({before.right - 2, before.top + 10}, {before.right - 2 + each.dx, before.top + 10});
        window_.Layout();
        EXPECT_EQ(list_->GetColumnWidth(2), each.width) << each.dx;
        // The divider follows the mouse: the columns before it stay.
        EXPECT_EQ(list_->GetColumn(2)->GetPos().left, sizeLeft) << each.dx;
        EXPECT_EQ(list_->GetColumnWidth(1), nameWidth) << each.dx;
        EXPECT_EQ(list_->IsHorizontalScrollBarShown(), each.overflow) << each.dx;
        if (!each.overflow) {
            EXPECT_EQ(list_->GetColumn(3)->GetPos().right, list_->GetRowsArea().right) << each.dx;
        }
    }
    // None of the drags may count as a header click that sorts.
    EXPECT_EQ(list_->GetSortColumn(), -1) << "a drag is no click";
}

TEST_F(VirtualList, DraggingADividerBeforeTheStretchingColumnTakesItsRoom) {
    const int nameWidth = list_->GetColumnWidth(1);
    const Rect sizeBefore = list_->GetColumn(2)->GetPos();
    const Rect check = list_->GetColumn(0)->GetPos();
    // Dragging the check column's divider 20 pixels right makes it 26 + 20 = 46 wide; the
    // stretched name column gives up those 20 pixels, so the Size column does not move.
    window_.SimulateDrag({check.right - 2, check.top + 10}, {check.right + 18, check.top + 10});
    window_.Layout();
    EXPECT_EQ(list_->GetColumnWidth(0), 46);
    EXPECT_EQ(list_->GetColumnWidth(1), nameWidth - 20);
    EXPECT_EQ(list_->GetColumn(2)->GetPos(), sizeBefore);
}

TEST_F(VirtualList, ColumnsKeepTheirMinimumWidthsAndScrollSidewaysWhenNarrow) {
    const int viewWidth = list_->GetRowsArea().Width();
    int total = 0;
    for (int column = 0; column < 4; ++column) total += list_->GetColumnWidth(column);
    EXPECT_EQ(total, viewWidth) << "the name column stretches to the edge";
    EXPECT_FALSE(list_->IsHorizontalScrollBarShown());

    // At 200 wide the declared widths, 336 in all, no longer fit, so the list scrolls sideways
    // instead of shrinking a column.
    window_.ResizeClient(200, 300);
    window_.Layout();
    EXPECT_TRUE(list_->IsHorizontalScrollBarShown());
    // Every column keeps the width it was given; none is squeezed away.
    const int widths[] = {26, 150, 90, 70};
    for (int column = 0; column < 4; ++column) EXPECT_EQ(list_->GetColumnWidth(column), widths[column]);
    // Scrolled fully right, the last column's right edge has to meet the rows area's right edge.
    list_->SetHorizontalScrollPos(list_->GetHorizontalScrollRange());
    window_.Layout();
    EXPECT_EQ(list_->GetColumn(3)->GetPos().right, list_->GetRowsArea().right) << "the last column can be reached";
}

TEST_F(VirtualList, ClicksAndKeysSelectWithShiftAndCtrl) {
    // Rows that fit fully, minus one: a rows area 250 high gives 250 / 20 - 1 = 11, so Page Down
    // from row 7 lands on row 18.
    const int page = list_->GetRowsArea().Height() / list_->GetRowHeight() - 1;
    const struct {
        const char* step;
        std::function<void()> act;
        std::string selected;
        int current;
    } cases[] = {
        {"click 2", [&] { window_.SimulateClick(CellCentre(2, 1)); }, "2", 2},
        {"shift click 5", [&] { HeldModifier shift(Qt::Key_Shift, Qt::ShiftModifier); window_.SimulateClick(CellCentre(5, 2)); }, "2-5", 5},
        {"ctrl click 3", [&] { HeldModifier ctrl(Qt::Key_Control, Qt::ControlModifier); window_.SimulateClick(CellCentre(3, 1)); }, "2 4-5", 3},
        {"ctrl click 8", [&] { HeldModifier ctrl(Qt::Key_Control, Qt::ControlModifier); window_.SimulateClick(CellCentre(8, 3)); }, "2 4-5 8", 8},
        {"shift down", [&] { HeldModifier shift(Qt::Key_Shift, Qt::ShiftModifier); window_.SimulateKey(VK_DOWN); window_.SimulateKey(VK_DOWN); }, "8-10", 10},
        {"shift up past anchor", [&] { HeldModifier shift(Qt::Key_Shift, Qt::ShiftModifier); for (int i = 0; i < 3; ++i) window_.SimulateKey(VK_UP); }, "7-8", 7},
        {"down", [&] { window_.SimulateKey(VK_DOWN); }, "8", 8},
        {"up", [&] { window_.SimulateKey(VK_UP); }, "7", 7},
        {"page down", [&] { window_.SimulateKey(VK_NEXT); }, std::to_string(7 + page), 7 + page},
        {"page up", [&] { window_.SimulateKey(VK_PRIOR); }, "7", 7},
        {"end", [&] { window_.SimulateKey(VK_END); }, "999999", 999'999},
        {"shift home", [&] { HeldModifier shift(Qt::Key_Shift, Qt::ShiftModifier); window_.SimulateKey(VK_HOME); }, "0-999999", 0},
        {"home", [&] { window_.SimulateKey(VK_HOME); }, "0", 0},
    };
    // The steps share one selection, each starting where the last left it. Shift+Click 5 extends
    // from the anchor 2 to "2-5". Ctrl+Click 3 takes row 3 out. Shift+Down twice from the anchor 8
    // gives "8-10". Shift+Up three times moves past the anchor to row 7 and leaves "7-8".
    // Shift+Home from row 999999 then selects every row.
    for (const auto& each : cases) {
        window_.notifications.clear();
        // Laid out again before each step, so the cell positions the step uses come from a fresh
        // layout after any scroll done by the step before.
        window_.Layout();
        each.act();
        EXPECT_EQ(Selected(), each.selected) << each.step;
        EXPECT_EQ(list_->GetCurSel(), each.current) << each.step;
        EXPECT_NE(std::find(window_.notifications.begin(), window_.notifications.end(), "itemselect files"),
                  window_.notifications.end())
            << each.step;
    }
    EXPECT_EQ(list_->GetSelection().Runs().size(), 1u) << "a million rows selected are one run";
    // The current row is in view after End and Home.
    EXPECT_EQ(list_->GetScrollPos(), 0);
}

TEST_F(VirtualList, SpaceAndAClickOnTheBoxToggleTheCheckInTheModel) {
    // Row 4 is selected and the list focused first so that Space toggles row 4's check.
    list_->SelectItem(4);
    list_->SetFocus();
    const struct {
        const char* step;
        std::function<void()> act;
        std::set<int> checked;
    } cases[] = {
        {"space", [&] { window_.SimulateKey(VK_SPACE); }, {4}},
        {"space again", [&] { window_.SimulateKey(VK_SPACE); }, {}},
        {"box of row 6", [&] { window_.SimulateClick(CellCentre(6, 0)); }, {6}},
        {"box of row 1", [&] { window_.SimulateClick(CellCentre(1, 0)); }, {1, 6}},
        {"box of row 6 again", [&] { window_.SimulateClick(CellCentre(6, 0)); }, {1}},
    };
    // Space toggles the current row, and a click in column 0 toggles that row. Each step must send
    // exactly one "list_check_click files", and none may move the current row.
    for (const auto& each : cases) {
        window_.notifications.clear();
        each.act();
        EXPECT_EQ(model_.checked, each.checked) << each.step;
        EXPECT_EQ(window_.notifications, std::vector<std::string>{"list_check_click files"}) << each.step;
    }
    EXPECT_EQ(list_->GetCurSel(), 4) << "a check box click leaves the selection";
}

// The tooltip Qt shows over the window at a point, as the user would see
// it after resting the mouse there; nullptr when none shows.
QLabel* ShowToolTipAt(Point point) {
    // The host is the last visible top-level widget that is not itself a tooltip. The help event
    // is sent directly rather than waiting for the hover delay, and a visible QTipLabel afterwards
    // is the tooltip Qt put up.
    QWidget* host = nullptr;
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (widget->isVisible() && !widget->inherits("QTipLabel")) host = widget;
    }
    if (host == nullptr) return nullptr;
    // The help event carries the point both in the host's coordinates and mapped to the screen.
    QHelpEvent help(QEvent::ToolTip, QPoint(point.x, point.y), host->mapToGlobal(QPoint(point.x, point.y)));
    QApplication::sendEvent(host, &help);
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (widget->inherits("QTipLabel") && widget->isVisible()) return qobject_cast<QLabel*>(widget);
    }
    return nullptr;
}

TEST_F(VirtualList, AnElidedCellShowsItsWholeTextAsTheTooltip) {
    window_.ResizeClient(400, 300);
    window_.Layout();
    // Only a cell whose text is cut gets a tooltip: the short number in column 2 gets none, while
    // row 3's long name in column 1 gets its full text.
    window_.SimulateMouseMove(CellCentre(3, 2));
    EXPECT_EQ(list_->GetToolTip(), "") << "a number that fits needs no tooltip";
    window_.SimulateMouseMove(CellCentre(3, 1));
    EXPECT_EQ(list_->GetToolTip(), "a rather long file name number 3.jpg");

    // The picture: checks, a selected and a hot row, the sort arrow, elided
    // names, and the tooltip where the mouse rests.
    model_.checked = {1, 3};
    list_->SortByColumn(2, false);
    list_->SelectItem(2);
    const Point mouse = CellCentre(3, 1);
    window_.SimulateMouseMove(mouse);
    QImage picture = Render("virtual-list.png");
    QLabel* tip = ShowToolTipAt(mouse);
    ASSERT_NE(tip, nullptr);
    EXPECT_EQ(tip->text().toStdString(), "a rather long file name number 3.jpg");
    QPainter painter(&picture);
    // The grabbed tooltip is pasted 40 pixels left of and 14 pixels below the mouse, and the
    // result overwrites the plain render saved as virtual-list.png.
    painter.drawImage(QPoint(mouse.x - 40, mouse.y + 14), tip->grab().toImage());
    painter.end();
    EXPECT_TRUE(picture.save(QString::fromStdString(RenderPath("virtual-list.png"))));
}

// Runs map each first row to one past the last. Add takes its ends in either order, so Add(9, 5)
// gives {5, 10}. Remove is inclusive, so Remove(7, 8) leaves {5, 7} and {9, 13}. Add(8, 20) joins
// every run it touches into {5, 21}. The last state {7, 20} holds 20 - 7 = 13 rows, 7 to 19.
TEST(RowSelection, RunsMergeAndSplit) {
    const struct {
        const char* step;
        std::function<void(RowSelection&)> act;
        std::map<int, int> runs;
    } cases[] = {
        {"add 5-9", [](RowSelection& s) { s.Add(9, 5); }, {{5, 10}}},
        {"add touching 10-12", [](RowSelection& s) { s.Add(10, 12); }, {{5, 13}}},
        {"add apart 20", [](RowSelection& s) { s.Add(20, 20); }, {{5, 13}, {20, 21}}},
        {"remove middle 7-8", [](RowSelection& s) { s.Remove(7, 8); }, {{5, 7}, {9, 13}, {20, 21}}},
        {"toggle 7 on", [](RowSelection& s) { s.Toggle(7); }, {{5, 8}, {9, 13}, {20, 21}}},
        {"add bridging 8-20", [](RowSelection& s) { s.Add(8, 20); }, {{5, 21}}},
        {"remove the ends", [](RowSelection& s) { s.Remove(0, 5); s.Remove(20, 30); }, {{6, 20}}},
        {"toggle 6 off", [](RowSelection& s) { s.Toggle(6); }, {{7, 20}}},
    };
    RowSelection selection;
    for (const auto& each : cases) {
        each.act(selection);
        EXPECT_EQ(selection.Runs(), each.runs) << each.step;
    }
    EXPECT_EQ(selection.Count(), 13);
    EXPECT_TRUE(selection.Contains(7));
    EXPECT_TRUE(selection.Contains(19));
    EXPECT_FALSE(selection.Contains(20));
    EXPECT_FALSE(selection.Contains(6));
}

}  // namespace
}  // namespace korvane::toolkit
