/*
 * Drives a form window through simulated keys and clicks to check keyboard focus: the Tab order
 * and its wrap-around, Space and Enter on buttons, options and check boxes, arrow keys inside a
 * tree, and the focus ring drawn in the colour set by focusringcolor. kForm is parsed into a new
 * window for every test, and for every case of the ring test, so focus, selection and
 * notifications never carry over between them. Focused reads the paint manager's current focus and
 * RingPixels renders anew, so each call reflects the keys sent so far.
 */
#include <gtest/gtest.h>

#include "toolkit_test_window.h"
#include "ui/toolkit/list.h"
#include "ui/toolkit/option.h"
#include "ui/toolkit/tree_view.h"

namespace korvane::toolkit {
namespace {

using test::TestWindow;

// Matches focusringcolor in kForm exactly, because RingPixels compares whole pixel values and
// counts no blended pixels.
constexpr Color kRing = 0xFF123456;

const char* const kForm = R"(<Window size="400,300" focusringcolor="#FF123456">
  <VerticalLayout>
    <HorizontalLayout height="40">
      <Label name="caption" text="title"/>
      <Button name="okbtn" text="OK" width="60" bkcolor="#FF0078D4" textcolor="#FFFFFFFF"/>
      <Button name="off" text="off" width="40" enabled="false"/>
    </HorizontalLayout>
    <HorizontalLayout height="30">
      <Option name="One" group="G" selected="true" text="one" width="60"/>
      <Option name="Two" group="G" text="two" width="60"/>
      <CheckBox name="Box" text="box" width="60"/>
      <Label name="ticker" width="60"/>
    </HorizontalLayout>
    <TreeView name="tree" height="90" visiblecheckbtn="true">
      <TreeNode name="a" text="A"><TreeNode name="a1" text="A1"/></TreeNode>
      <TreeNode name="b" text="B"/>
    </TreeView>
    <Button name="last" text="Last" height="30"/>
  </VerticalLayout>
</Window>)";

// Gives "(none)" instead of dereferencing a null focus, so a failed expectation prints a readable
// name.
std::string Focused(TestWindow& window) {
    CControlUI* focus = window.GetPaintManager().GetFocus();
    return focus != nullptr ? focus->GetName() : "(none)";
}

// How many pixels inside the control's rectangle have the ring's colour.
int RingPixels(TestWindow& window, const std::string& name) {
    // Each call renders anew, and the control's window coordinates are used directly as picture
    // coordinates, indexed row by row as y * width + x.
    const Picture picture = window.Render();
    const Rect& pos = window.FindControl(name)->GetPos();
    int count = 0;
    for (int y = pos.top; y < pos.bottom; ++y) {
        for (int x = pos.left; x < pos.right; ++x) {
            if (picture.pixels[static_cast<std::size_t>(y * picture.width + x)] == kRing) ++count;
        }
    }
    return count;
}

class ToolkitKeyboard : public ::testing::Test {
protected:
    ToolkitKeyboard() : window_(kForm) {}
    void SetUp() override { ASSERT_TRUE(window_.CreateAndLayOut()) << window_.GetLastError(); }
    std::string Focused() { return korvane::toolkit::Focused(window_); }
    std::vector<std::string> Clicks() const {
        std::vector<std::string> clicks;
        for (const std::string& entry : window_.notifications) {
            // rfind at position 0 tests for the prefix, and substr(6) drops the six characters of
            // "click " to keep the control's name.
            if (entry.rfind("click ", 0) == 0) clicks.push_back(entry.substr(6));
        }
        return clicks;
    }
    TestWindow window_;
};

TEST_F(ToolkitKeyboard, TabAndShiftTabCycleThroughEveryFocusableControl) {
    // The disabled button, the label and the check boxes and folder buttons
    // of the tree's rows are no stops; the tree is one.
    const std::vector<std::string> stops{"okbtn", "One", "Two", "Box", "tree", "last"};
    std::vector<std::string> forward;
    // Seven presses for six stops: the seventh shows the wrap from "last" back to "okbtn".
    for (std::size_t step = 0; step < stops.size() + 1; ++step) {
        window_.SimulateKey(VK_TAB);
        forward.push_back(Focused());
    }
    std::vector<std::string> expected = stops;
    expected.push_back("okbtn");
    EXPECT_EQ(forward, expected);
    std::vector<std::string> backward;
    // Starting from okbtn, six Shift+Tabs wrap back to last and then walk the same order in
    // reverse until they reach okbtn.
    for (std::size_t step = 0; step < stops.size(); ++step) {
        window_.SimulateBackTab();
        backward.push_back(Focused());
    }
    EXPECT_EQ(backward, (std::vector<std::string>{"last", "tree", "Box", "Two", "One", "okbtn"}));
}

TEST_F(ToolkitKeyboard, SpaceAndEnterActivateTheFocusedButtonAndToggleTheFocusedOption) {
    // The first Tab lands on okbtn, and Space and Enter each report one click, which gives the two
    // entries.
    window_.SimulateKey(VK_TAB);
    window_.SimulateKey(VK_SPACE);
    window_.SimulateKey(VK_RETURN);
    EXPECT_EQ(Clicks(), (std::vector<std::string>{"okbtn", "okbtn"}));
    auto* two = window_.FindControl<COptionUI>("Two");
    auto* box = window_.FindControl<CCheckBoxUI>("Box");
    // From okbtn, the first Tab stops on One and the second on Two.
    window_.SimulateKey(VK_TAB);
    window_.SimulateKey(VK_TAB);
    ASSERT_EQ(Focused(), "Two");
    // Selecting Two clears One because both are in group G.
    window_.SimulateKey(VK_SPACE);
    EXPECT_TRUE(two->IsSelected());
    EXPECT_FALSE(window_.FindControl<COptionUI>("One")->IsSelected());
    window_.SimulateKey(VK_TAB);
    ASSERT_EQ(Focused(), "Box");
    window_.SimulateKey(VK_SPACE);
    EXPECT_TRUE(box->IsSelected());
    // The check box changes state on every Space.
    window_.SimulateKey(VK_SPACE);
    EXPECT_FALSE(box->IsSelected());
}

TEST_F(ToolkitKeyboard, ArrowsFocusTreeRowsWhereSpaceTicksTheRowAndTabLeavesTheTree) {
    // Five Tabs pass okbtn, One, Two and Box and stop on the tree.
    for (int step = 0; step < 5; ++step) window_.SimulateKey(VK_TAB);
    ASSERT_EQ(Focused(), "tree");
    // Down moves focus from the tree itself to its first row, a.
    window_.SimulateKey(VK_DOWN);
    ASSERT_EQ(Focused(), "a");
    window_.SimulateKey(VK_SPACE);
    // Ticking a node ticks its children.
    EXPECT_TRUE(window_.FindControl<CTreeNodeUI>("a")->IsCheckBoxSelected());
    EXPECT_TRUE(window_.FindControl<CTreeNodeUI>("a1")->IsCheckBoxSelected());
    // Tab from a row moves on to the stop after the tree, not to the tree's next row.
    window_.SimulateKey(VK_TAB);
    EXPECT_EQ(Focused(), "last");
}

// The ring shows where the keys go: drawn on the focused control (compared
// with the same window drawn before the focus came), gone after a click.
TEST(ToolkitFocusRing, IsDrawnOnTheFocusedControlOnly) {
    struct Case {
        const char* control;
        int tabs;
        WParam thenKey;
    };
    // tabs counts presses from no focus: Box needs 4 because Two lies between it and One, and row
    // a is one Down after the five Tabs that reach the tree.
    const Case cases[] = {{"okbtn", 1, 0}, {"One", 2, 0}, {"Box", 4, 0},
                          {"tree", 5, 0},  {"a", 5, VK_DOWN}, {"last", 6, 0}};
    for (const Case& entry : cases) {
        TestWindow window(kForm);
        ASSERT_TRUE(window.CreateAndLayOut());
        // With no key sent yet there must be no ring pixels, so any count after the keys comes
        // from the focus.
        ASSERT_EQ(RingPixels(window, entry.control), 0) << entry.control;
        for (int step = 0; step < entry.tabs; ++step) window.SimulateKey(VK_TAB);
        if (entry.thenKey != 0) window.SimulateKey(entry.thenKey);
        ASSERT_EQ(Focused(window), entry.control);
        const Rect& pos = window.FindControl(entry.control)->GetPos();
        // Two pixels all round, less the round corners.
        EXPECT_GE(RingPixels(window, entry.control), 2 * (pos.Width() + pos.Height())) << entry.control;
        for (const std::string other : {"okbtn", "One", "Two", "Box", "last"}) {
            if (other != entry.control) {
                EXPECT_EQ(RingPixels(window, other), 0) << entry.control << " / " << other;
            }
        }
        // A click puts the mouse in charge again: no ring.
        window.SimulateClick({5, 5});
        EXPECT_EQ(RingPixels(window, entry.control), 0) << entry.control;
    }
}

}  // namespace
}  // namespace korvane::toolkit
