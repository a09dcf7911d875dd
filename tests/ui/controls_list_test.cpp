/*
 * Tests the tree list CListExUI, its disk variant CDiskListUI, and SmoothWheel, which eases the
 * list's wheel scrolling. The TreeList fixture lays out kLayout for each test and hands out both
 * lists. Its Rows helper turns a list into a string of row names, with hidden rows in parentheses,
 * and most checks compare against that string. Nodes added with AddNode or AddContainerNode each
 * own a row. Expansion, removal, columns and wheel scrolling are then checked through row
 * visibility, row text and scroll position.
 */
#include <gtest/gtest.h>

#include "controls_test_window.h"
#include "support/fixtures.h"
#include "ui/controls/disk_list.h"
#include "ui/controls/list_container_node.h"
#include "ui/controls/smooth_wheel.h"
#include "ui/toolkit/paint_manager.h"

namespace korvane::ui {
namespace {

using toolkit::CControlUI;
using toolkit::CListContainerElementUI;
using toolkit::CListHeaderItemUI;
using toolkit::CListLabelElementUI;
using Node = CListExUI::Node;

// A tree list 200 pixels high above a disk list whose three header columns total 520 of the
// window's 600 pixels.
const char* const kLayout = R"(<Window size="600,400">
  <VerticalLayout>
    <ListEx name="tree" height="200"/>
    <DiskList name="disks">
      <ListHeader>
        <ListHeaderItem name="ColumnName" text="Name" width="250"/>
        <ListHeaderItem name="ColumnSystem" text="File system" width="120"/>
        <ListHeaderItem name="ColumnSize" text="Size" width="150"/>
      </ListHeader>
    </DiskList>
  </VerticalLayout>
</Window>)";

class TreeList : public ::testing::Test {
protected:
    TreeList() : window_(kLayout) {}
    void SetUp() override {
        // An ASSERT in SetUp stops the test before its body if the window cannot be built.
        ASSERT_TRUE(window_.CreateAndLayOut(600, 400)) << window_.GetLastError();
        tree_ = window_.FindControl<CListExUI>("tree");
        disks_ = window_.FindControl<CDiskListUI>("disks");
        ASSERT_NE(tree_, nullptr);
        ASSERT_NE(disks_, nullptr);
    }
    // Names of the rows, in order; hidden ones in parentheses.
    static std::string Rows(const toolkit::CListUI* list) {
        std::string rows;
        // Rows are walked by list position, so the string shows row order rather than node order.
        for (int index = 0; index < list->GetCount(); ++index) {
            const CControlUI* row = list->GetItemAt(index);
            if (!rows.empty()) rows += ' ';
            // IsOwnVisible reads the row's own flag, so a row hidden under a collapsed parent
            // shows in parentheses.
            rows += row->IsOwnVisible() ? row->GetName() : "(" + row->GetName() + ")";
        }
        return rows;
    }
    test::ControlsWindow window_;
    CListExUI* tree_ = nullptr;
    CDiskListUI* disks_ = nullptr;
};

TEST_F(TreeList, RowsShowTheirIndentAndAnExpandMarkDownToLevelTwo) {
    // The arguments are the shown text, the parent (nullptr for top level) and the row name that
    // Rows prints.
    Node* disk = tree_->AddNode("Disk 1", nullptr, "disk");
    Node* partition = tree_->AddNode("Data", disk, "partition");
    Node* folder = tree_->AddNode("Photos", partition, "folder");
    Node* deep = tree_->AddNode("2024", folder, "deep");
    ASSERT_NE(deep, nullptr);
    // Each level adds one "<x 18>" after the leading "<x 6>". Levels 0 to 2 carry a linked expand
    // mark whose last number is 1 when expanded and 0 when collapsed; level 3 has no mark. Disk 1
    // starts expanded, so its mark ends in 1, while Data's ends in 0.
    const struct {
        Node* node;
        int level;
        const char* markup;
    } cases[] = {
        {disk, 0, "<x 6><a><i expand_flag.png 2 1></a>Disk 1"},
        {partition, 1, "<x 6><x 18><a><i expand_flag.png 2 0></a>Data"},
        {folder, 2, "<x 6><x 18><x 18><a><i expand_flag.png 2 0></a>Photos"},
        {deep, 3, "<x 6><x 18><x 18><x 18>2024"},
    };
    for (const auto& each : cases) {
        EXPECT_EQ(each.node->level, each.level);
        EXPECT_EQ(each.node->row->GetText(), each.markup) << each.node->text;
        EXPECT_EQ(tree_->NodeOfRow(each.node->row), each.node);
        // Each row's tag holds the address of its node.
        EXPECT_EQ(each.node->row->GetTag(), reinterpret_cast<std::uintptr_t>(each.node));
    }
    // Only top-level nodes start expanded, so everything under the
    // partition is hidden.
    EXPECT_EQ(Rows(tree_), "disk partition (folder) (deep)");
    // Expanding changes the mark.
    tree_->SetChildVisible(partition, true);
    EXPECT_EQ(partition->row->GetText(), "<x 6><x 18><a><i expand_flag.png 2 1></a>Data");
    EXPECT_EQ(Rows(tree_), "disk partition folder (deep)");
}

TEST_F(TreeList, ChildrenGoAfterTheParentsLastDescendant) {
    Node* a = tree_->AddNode("A", nullptr, "A");
    Node* a1 = tree_->AddNode("A1", a, "A1");
    tree_->AddNode("A1a", a1, "A1a");
    Node* b = tree_->AddNode("B", nullptr, "B");
    // After the grandchild, not between A1 and its child.
    tree_->AddNode("A2", a, "A2");
    tree_->AddNode("A1b", a1, "A1b");
    tree_->AddNode("B1", b, "B1");
    // A1b was added after A2 but still goes under A1, after A1a; both are hidden because A1 starts
    // collapsed.
    EXPECT_EQ(Rows(tree_), "A A1 (A1a) (A1b) A2 B B1");
    ASSERT_EQ(a->children.size(), 2u);
    EXPECT_EQ(a->children[1]->text, "A2");
    // A1 has no grandchildren, so its last descendant is its last child.
    EXPECT_EQ(a1->LastDescendant()->text, "A1b");
}

TEST_F(TreeList, CollapsingHidesDescendantsAndExpandingShowsThoseWithExpandedParents) {
    Node* a = tree_->AddNode("A", nullptr, "A");
    Node* a1 = tree_->AddNode("A1", a, "A1");
    Node* a1a = tree_->AddNode("A1a", a1, "A1a");
    tree_->AddNode("A1a1", a1a, "A1a1");
    Node* a2 = tree_->AddNode("A2", a, "A2");
    tree_->AddNode("B", nullptr, "B");
    // Expanding A1 shows A1a, but A1a is still collapsed, so A1a1 stays hidden.
    tree_->SetChildVisible(a1, true);
    EXPECT_EQ(Rows(tree_), "A A1 A1a (A1a1) A2 B");

    // Collapsing A hides every descendant, including A1a, whose parent A1 is still expanded.
    tree_->SetChildVisible(a, false);
    EXPECT_EQ(Rows(tree_), "A (A1) (A1a) (A1a1) (A2) B");
    // A child added under a collapsed parent, or under a hidden one, is
    // hidden too.
    tree_->AddNode("A3", a, "A3");
    // A2 is expanded while its own row is hidden, and A2a still starts hidden.
    tree_->SetChildVisible(a2, true);
    tree_->AddNode("A2a", a2, "A2a");
    EXPECT_EQ(Rows(tree_), "A (A1) (A1a) (A1a1) (A2) (A2a) (A3) B");

    // Expanding again shows the nodes whose parents are expanded: A1 kept
    // its state, A1a did not change.
    tree_->SetChildVisible(a, true);
    // A2a shows now because A2 was expanded while hidden; A1a1 stays hidden because A1a is
    // collapsed.
    EXPECT_EQ(Rows(tree_), "A A1 A1a (A1a1) A2 A2a A3 B");
    // The same state again, and the root, change nothing.
    tree_->SetChildVisible(a, true);
    tree_->SetChildVisible(tree_->GetRoot(), false);
    EXPECT_EQ(Rows(tree_), "A A1 A1a (A1a1) A2 A2a A3 B");
}

TEST_F(TreeList, RemovingANodeRemovesItsSubtreeWhicheverWayItIsRemoved) {
    const auto build = [this] {
        // Each build starts from an empty list and gives rows A A1 A1a A2 B at indices 0 to 4,
        // returning A.
        tree_->RemoveAll();
        Node* a = tree_->AddNode("A", nullptr, "A");
        Node* a1 = tree_->AddNode("A1", a, "A1");
        tree_->AddNode("A1a", a1, "A1a");
        tree_->AddNode("A2", a, "A2");
        tree_->AddNode("B", nullptr, "B");
        return a;
    };
    Node* a = build();
    Node* a1 = a->children[0].get();
    // B, at index 4, is selected before rows ahead of it go; the selection becomes -1 rather than
    // shifting.
    tree_->SelectItem(4);
    // Removing A1 takes A1a with it and leaves A with the single child A2.
    EXPECT_TRUE(tree_->RemoveNode(a1));
    EXPECT_EQ(Rows(tree_), "A A2 B");
    EXPECT_EQ(a->children.size(), 1u);
    EXPECT_EQ(tree_->GetCurSel(), -1);

    // Without its rows: only the children go, the node stays.
    a = build();
    // With false, A keeps its row and node while A1, A1a and A2 go.
    EXPECT_TRUE(tree_->RemoveNode(a, false));
    EXPECT_EQ(Rows(tree_), "A B");
    EXPECT_TRUE(a->children.empty());
    EXPECT_EQ(tree_->NodeOfRow(tree_->GetItemAt(0)), a);

    // The list's own remove operations take the node along.
    a = build();
    // Removing A's row through the list drops A's whole subtree from the rows and from the root's
    // children.
    EXPECT_TRUE(tree_->Remove(a->row));
    EXPECT_EQ(Rows(tree_), "B");
    EXPECT_EQ(tree_->GetRoot()->children.size(), 1u);
    build();
    // Index 3 is A2 in A A1 A1a A2 B; removing it leaves four rows, so index 7 then fails.
    EXPECT_TRUE(tree_->RemoveAt(3));
    EXPECT_EQ(Rows(tree_), "A A1 (A1a) B");
    EXPECT_FALSE(tree_->RemoveAt(7));

    // A row that is no node's goes as usual.
    auto* plain = new CListLabelElementUI();
    plain->SetName("plain");
    // The tag does not hold the address of any node, and NodeOfRow returns nullptr for it.
    plain->SetTag(12345);
    tree_->Add(plain);
    EXPECT_EQ(tree_->NodeOfRow(plain), nullptr);
    EXPECT_TRUE(tree_->Remove(plain));
    EXPECT_EQ(Rows(tree_), "A A1 (A1a) B");

    // Neither null nor the root can be removed.
    EXPECT_FALSE(tree_->RemoveNode(nullptr));
    EXPECT_FALSE(tree_->RemoveNode(tree_->GetRoot()));

    // Removing all rows starts a new tree; new nodes go to the top again.
    tree_->RemoveAll();
    EXPECT_EQ(tree_->GetCount(), 0);
    EXPECT_TRUE(tree_->GetRoot()->children.empty());
    tree_->AddNode("C", nullptr, "C");
    EXPECT_EQ(Rows(tree_), "C");
}

TEST_F(TreeList, ColumnsAndCells) {
    // The returned header item carries the given text, alignment and fixed width.
    CListHeaderItemUI* column = tree_->InsertColumn(0, "Name", toolkit::DT_CENTER, 120);
    ASSERT_NE(column, nullptr);
    tree_->InsertColumn(1, "Size", toolkit::DT_RIGHT, 80);
    EXPECT_EQ(tree_->GetHeader()->GetItemAt(0), column);
    EXPECT_EQ(column->GetText(), "Name");
    EXPECT_EQ(column->GetFixedWidth(), 120);
    // A third, empty column is appended.
    EXPECT_TRUE(tree_->AddHeaderItem(new CListHeaderItemUI()));
    EXPECT_EQ(tree_->GetHeader()->GetCount(), 3);

    // InsertRow returns the new row's index. Position 0 is valid in an empty list; position 5,
    // with one row, is not, and gives -1.
    EXPECT_EQ(tree_->InsertRow(0, 26), 0);
    EXPECT_EQ(tree_->InsertRow(5, 26), -1);
    auto* row = toolkit::As<CListContainerElementUI>(tree_->GetItemAt(0));
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->GetFixedHeight(), 26);
    // A new row gets one cell per header column, three here counting the column added by
    // AddHeaderItem.
    EXPECT_EQ(row->GetCount(), 3);

    // The label named by the last argument goes into the container of cell 1. It shows HTML, ends
    // with an ellipsis, and its container is inset 3,1,3,1.
    EXPECT_TRUE(tree_->SetCellText(0, 1, "<b>12 MB</b>", "SizeCell"));
    auto* label = window_.FindControl<toolkit::CLabelUI>("SizeCell");
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->GetParent(), row->GetItemAt(1));
    EXPECT_TRUE(label->IsShowHtml());
    EXPECT_NE(label->GetTextStyle() & toolkit::DT_END_ELLIPSIS, 0u);
    EXPECT_EQ(static_cast<toolkit::CContainerUI*>(row->GetItemAt(1))->GetInset(),
              (toolkit::Rect{3, 1, 3, 1}));
    // Column 3 is past the three columns and row 4 past the only row, so both calls fail.
    EXPECT_FALSE(tree_->SetCellControl(0, 3, new CControlUI()));
    EXPECT_FALSE(tree_->SetCellText(4, 0, "no such row"));

    // Cells line up with their columns.
    window_.Layout();
    // After layout, the label spans its column minus the cell's 3-pixel left and right inset.
    EXPECT_EQ(label->GetPos().left, tree_->GetHeader()->GetItemAt(1)->GetPos().left + 3);
    EXPECT_EQ(label->GetPos().right, tree_->GetHeader()->GetItemAt(1)->GetPos().right - 3);
}

TEST_F(TreeList, DiskRowsAreContainerNodesOfThirtyPixelsWithACellPerColumn) {
    // Without a parent, AddContainerNode adds a top-level disk or image. Under a parent, the row
    // goes after the parent's last descendant, so second lands before image.
    Node* disk = disks_->AddContainerNode();
    Node* first = disks_->AddContainerNode(disk);
    Node* image = disks_->AddContainerNode();
    Node* second = disks_->AddContainerNode(disk);
    Node* file = disks_->AddContainerNode(image);
    ASSERT_NE(file, nullptr);
    // Disks and image files in the order added, each with its rows.
    const Node* order[] = {disk, first, second, image, file};
    ASSERT_EQ(disks_->GetCount(), 5);
    for (int index = 0; index < 5; ++index) {
        auto* row = toolkit::As<CListContainerNodeUI>(disks_->GetItemAt(index));
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(row->GetNode(), order[index]);
        EXPECT_EQ(disks_->NodeOfRow(row), order[index]);
        EXPECT_EQ(row->GetFixedHeight(), CDiskListUI::kRowHeight);
        EXPECT_EQ(row->GetCount(), 3);
        // Container nodes carry no text; their content goes into the cells.
        EXPECT_TRUE(order[index]->text.empty());
    }
    EXPECT_TRUE(first->row->IsOwnVisible());
    disks_->SetChildVisible(disk, false);
    EXPECT_FALSE(first->row->IsOwnVisible());
    // A child added under the collapsed disk also starts hidden.
    EXPECT_FALSE(disks_->AddContainerNode(disk)->row->IsOwnVisible());
    // The disk now has three children, so removing its row takes four of the six rows and leaves
    // image and file.
    EXPECT_TRUE(disks_->Remove(disk->row));
    EXPECT_EQ(disks_->GetCount(), 2);
    EXPECT_EQ(disks_->GetItemAt(0), image->row);
}

// A disk with partitions shows an expand mark: right while collapsed, down
// while expanded; a click on it (not elsewhere on the row) toggles the disk.
TEST(DiskList, ADiskWithPartitionsTogglesByItsExpandMark) {
    // The real expand mark image is given to the window under the name its markup uses, so the
    // render contains the mark.
    const auto flag = korvane::test::ReadWholeFile(std::string(KORVANE_SOURCE_DIR) + "/skin/expand_flag.png");
    test::ControlsWindow window(kLayout, {{"expand_flag.png", std::string(flag.begin(), flag.end())}});
    ASSERT_TRUE(window.CreateAndLayOut(600, 400));
    auto* disks = window.FindControl<CDiskListUI>("disks");
    Node* disk = disks->AddContainerNode();
    Node* partition = disks->AddContainerNode(disk);
    Node* image = disks->AddContainerNode();
    disks->SetCellControl(0, 0, new toolkit::CLabelUI());
    window.Layout();
    auto* diskRow = toolkit::As<CListContainerNodeUI>(disk->row);
    const toolkit::Rect mark = diskRow->ExpandMarkArea();
    // Only a row whose node has children gets a mark area: the partition has none, and neither
    // does the childless image.
    ASSERT_FALSE(mark.IsEmpty());
    EXPECT_TRUE(toolkit::As<CListContainerNodeUI>(partition->row)->ExpandMarkArea().IsEmpty());
    EXPECT_TRUE(toolkit::As<CListContainerNodeUI>(image->row)->ExpandMarkArea().IsEmpty());

    // The extent of the mark's ink: a triangle pointing right is taller than
    // wide, one pointing down wider than tall.
    const auto inkShape = [&] {
        const toolkit::Picture picture = window.Render();
        // The number of rendered pixels per client unit, used to scale the mark's rectangle into
        // picture pixels.
        const int ratio = picture.width / window.GetClientSize().cx;
        int left = 1 << 20, right = -1, top = 1 << 20, bottom = -1;
        for (int y = mark.top * ratio; y < mark.bottom * ratio; ++y) {
            for (int x = mark.left * ratio; x < mark.right * ratio; ++x) {
                const std::uint32_t pixel = picture.pixels[static_cast<std::size_t>(y * picture.width + x)];
                // A pixel whose green channel is above 0xC0 counts as background; every other
                // pixel widens the ink's bounding box.
                if (((pixel >> 8) & 0xFF) > 0xC0) continue;  // light: background
                left = std::min(left, x), right = std::max(right, x);
                top = std::min(top, y), bottom = std::max(bottom, y);
            }
        }
        if (right < 0) return std::string("none");
        // A box 6 pixels wide and 10 tall is narrower than tall and reads as "right".
        return right - left < bottom - top ? std::string("right") : std::string("down");
    };
    struct Step {
        toolkit::Point click;
        bool expanded;
        const char* mark;
    };
    const toolkit::Point onMark{(mark.left + mark.right) / 2, (mark.top + mark.bottom) / 2};
    // A point on the same row, 100 units to the right of the mark.
    const toolkit::Point elsewhere{mark.right + 100, onMark.y};
    // The disk starts expanded with a down mark. A click on the mark collapses it, a click
    // elsewhere on the row leaves it collapsed, and a second click on the mark expands it again.
    const Step steps[] = {
        {{-1, -1}, true, "down"}, {onMark, false, "right"}, {elsewhere, false, "right"}, {onMark, true, "down"},
    };
    for (const Step& step : steps) {
        // A step with a negative x only checks the state, without clicking.
        if (step.click.x >= 0) window.SimulateClick(step.click);
        window.Layout();
        EXPECT_EQ(disk->expanded, step.expanded) << step.click.x;
        EXPECT_EQ(partition->row->IsOwnVisible(), step.expanded) << step.click.x;
        EXPECT_EQ(inkShape(), step.mark) << step.click.x;
    }
}

TEST(SmoothWheel, NotchesAccelerateAndAReversalBrakes) {
    using toolkit::SB_LINEDOWN;
    using toolkit::SB_LINEUP;
    // Each case uses a fresh wheel. Notches in one direction add 10 to the speed, with steps of
    // 12, 16 and 20 for one, two and three; twelve notches reach the limit of -100 over 40 steps.
    // A reversal brakes: up after three downs gives -30 + 16 = -14, and down after one up gives
    // -6.
    const struct {
        std::vector<toolkit::WParam> notches;
        int speed;
        int steps;
    } cases[] = {
        {{SB_LINEDOWN}, -10, 12},
        {{SB_LINEDOWN, SB_LINEDOWN}, -20, 16},
        {{SB_LINEDOWN, SB_LINEDOWN, SB_LINEDOWN}, -30, 20},
        // Up while scrolling down brakes with 16.
        {{SB_LINEDOWN, SB_LINEDOWN, SB_LINEDOWN, SB_LINEUP}, -14, 12},
        {{SB_LINEUP}, 10, 12},
        {{SB_LINEUP, SB_LINEDOWN}, -6, 8},
        // Another code keeps the speed and starts the steps again.
        {{SB_LINEUP, 7}, 10, 12},
        // The speed is limited.
        {std::vector<toolkit::WParam>(12, SB_LINEDOWN), -100, 40},
    };
    for (const auto& each : cases) {
        SmoothWheel wheel;
        for (const toolkit::WParam notch : each.notches) wheel.Notch(notch);
        EXPECT_EQ(wheel.Speed(), each.speed) << each.notches.size() << " notches";
        EXPECT_EQ(wheel.TotalSteps(), each.steps);
        EXPECT_EQ(wheel.RemainingSteps(), each.steps);
    }
    // Ease: slow at both ends.
    EXPECT_DOUBLE_EQ(SmoothWheel::Ease(0), 0);
    // The values are symmetric about 0.5: Ease(0.25) + Ease(0.75) = 1.
    EXPECT_DOUBLE_EQ(SmoothWheel::Ease(0.25), 0.125);
    EXPECT_DOUBLE_EQ(SmoothWheel::Ease(0.5), 0.5);
    EXPECT_DOUBLE_EQ(SmoothWheel::Ease(0.75), 0.875);
    EXPECT_DOUBLE_EQ(SmoothWheel::Ease(1), 1);

    // A notch during the animation adds what is left of the motion: after
    // three steps of -10 over 12 the next notch adds ease(9/12) x -10.
    SmoothWheel wheel;
    wheel.Notch(SB_LINEDOWN);
    for (int step = 0; step < 3; ++step) wheel.TakeStep();
    wheel.Notch(SB_LINEDOWN);
    // -10 from the new notch plus 0.875 × -10 makes -18.75, and the speed is -18.
    EXPECT_EQ(wheel.Speed(), -18);
}

TEST_F(TreeList, TheWheelScrollsTheListInEasedStepsOnTimerTen) {
    // Forty rows overflow the list's 200 pixels, so the scroll range exceeds 100.
    for (int index = 0; index < 40; ++index) tree_->AddNode("row " + std::to_string(index));
    window_.Layout();
    ASSERT_GT(tree_->GetScrollRange(), 100);
    toolkit::CPaintManagerUI& manager = window_.GetPaintManager();
    const toolkit::Point inside = test::Centre(tree_->GetItemAt(1));
    // Each tick sends one kScrollTimer event straight to the list, which moves it one animation
    // step.
    const auto tick = [this] {
        toolkit::TEventUI timer;
        timer.Type = toolkit::EventType::Timer;
        timer.wParam = CListExUI::kScrollTimer;
        tree_->Event(timer);
    };
    // Upward at the top: the first step finds nothing to scroll and stops.
    manager.OnWheel(inside, {0, 120});
    // The timer starts even at the top; only the first tick discovers there is nothing to scroll.
    EXPECT_TRUE(manager.IsTimerRunning(tree_, CListExUI::kScrollTimer));
    tick();
    EXPECT_EQ(tree_->GetScrollPos(), 0);
    EXPECT_FALSE(manager.IsTimerRunning(tree_, CListExUI::kScrollTimer));

    // One notch down: steps of 9, 9, 8, 7, 6, 5, 3, 2 and 1 pixels, then a
    // step of nothing ends it.
    manager.OnWheel(inside, {0, -120});
    const int expected[] = {9, 18, 26, 33, 39, 44, 47, 49, 50};
    for (const int position : expected) {
        tick();
        EXPECT_EQ(tree_->GetScrollPos(), position);
    }
    // The timer still runs after the ninth step; the next tick moves nothing and stops it.
    EXPECT_TRUE(manager.IsTimerRunning(tree_, CListExUI::kScrollTimer));
    tick();
    EXPECT_EQ(tree_->GetScrollPos(), 50);
    EXPECT_FALSE(manager.IsTimerRunning(tree_, CListExUI::kScrollTimer));
}

// A touchpad moves the list pixel for pixel, without the eased steps; a
// fine wheel's thirds of a notch start the steps once they make one.
TEST_F(TreeList, ATouchpadScrollsByItsPixelsAndFineWheelsByWholeNotches) {
    for (int index = 0; index < 40; ++index) tree_->AddNode("row " + std::to_string(index));
    window_.Layout();
    const toolkit::Point inside = test::Centre(tree_->GetItemAt(1));
    toolkit::CPaintManagerUI& manager = window_.GetPaintManager();
    // The third argument moves the list by its own pixels: -1 gives position 1. At the next call
    // -37 wins over the whole notch given alongside, reaching 38, and +8 brings the list back to
    // 30, all without starting the timer.
    window_.SimulateWheel(inside, {0, 0}, {0, -1});
    EXPECT_EQ(tree_->GetScrollPos(), 1);
    window_.SimulateWheel(inside, {0, -120}, {0, -37});
    EXPECT_EQ(tree_->GetScrollPos(), 38);
    window_.SimulateWheel(inside, {0, 0}, {0, 8});
    EXPECT_EQ(tree_->GetScrollPos(), 30);
    EXPECT_FALSE(manager.IsTimerRunning(tree_, CListExUI::kScrollTimer));
    // Each -40 is a third of a notch. Two leave the timer stopped; the third completes a notch and
    // starts the eased steps, and the position stays unchanged until a tick.
    window_.SimulateWheel(inside, {0, -40});
    window_.SimulateWheel(inside, {0, -40});
    EXPECT_FALSE(manager.IsTimerRunning(tree_, CListExUI::kScrollTimer));
    window_.SimulateWheel(inside, {0, -40});
    EXPECT_TRUE(manager.IsTimerRunning(tree_, CListExUI::kScrollTimer));
    EXPECT_EQ(tree_->GetScrollPos(), 30);
}

}  // namespace
}  // namespace korvane::ui
