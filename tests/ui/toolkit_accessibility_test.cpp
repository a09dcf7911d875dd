/*
 * Checks that a laid-out toolkit window shows itself to Qt's accessibility API the way assistive
 * tools read it. The fixture builds a window from an XML layout and gives the virtual list a
 * two-row model. It lays the window out again and then takes the window's accessible interface.
 * Each test finds nodes by their accessible name and checks roles, names, states, screen rects,
 * actions, value ranges, focus and what happens when a control is removed. Walk and Named search
 * depth first, and every search also checks that each child reports the right parent and index.
 */
#include <gtest/gtest.h>

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QAccessibleValueInterface>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "toolkit_test_window.h"
#include "ui/toolkit/accessibility.h"
#include "ui/toolkit/container.h"
#include "ui/toolkit/option.h"
#include "ui/toolkit/progress.h"
#include "ui/toolkit/virtual_list.h"

namespace korvane::toolkit {
namespace {

using test::TestWindow;

// The layout has one of each kind of control the bridge maps: an HTML label, an untexted coloured
// label, and buttons named by their text, by their tooltip or only by their name. It also has a
// disabled button, a hidden button, a check box, a two-option group, a progress bar and a virtual
// list with a check column.
const char* const kLayout = R"(<Window size="400,300">
  <VerticalLayout>
    <HorizontalLayout height="30">
      <Label name="greeting" text="Hello &lt;b&gt;world&lt;/b&gt;" showhtml="true"/>
      <Label name="decoration" bkcolor="#FF00FF00" width="10"/>
      <Button name="okbtn" text="OK" width="60"/>
      <Button name="closebtn" tooltip="Close the window" width="30"/>
      <Button name="helpbtn" width="30"/>
      <Button name="off" text="Off" width="40" enabled="false"/>
      <Button name="hidden" text="Hidden" width="40" visible="false"/>
    </HorizontalLayout>
    <HorizontalLayout height="30">
      <CheckBox name="keep" text="Keep" selected="true" width="60"/>
      <Option name="fast" text="Fast" group="speed" selected="true" width="60"/>
      <Option name="slow" text="Slow" group="speed" width="60"/>
      <Progress name="progress" min="0" max="200" value="50" width="80"/>
    </HorizontalLayout>
    <VirtualList name="files" itemheight="20" headerheight="20">
      <VirtualColumn name="CheckAll" width="26" check="true"/>
      <VirtualColumn name="FileName" text="Name" width="150"/>
      <VirtualColumn name="Size" text="Size" width="90"/>
    </VirtualList>
  </VerticalLayout>
</Window>)";

// Model for the "files" list. Row 0 is "a.jpg" and row 1 is "b.png", and both give "1 KB" in
// column 2. Column 0 (the check column) gives empty text, and only row 1 is ticked. The tests
// therefore expect row names such as "b.png, 1 KB", built from the non-empty cells.
class TwoFiles : public IVirtualListModel {
public:
    int RowCount() const override { return 2; }
    std::string CellText(int row, int column) const override {
        if (column == 1) return row == 0 ? "a.jpg" : "b.png";
        return column == 2 ? "1 KB" : "";
    }
    bool IsChecked(int row) const override { return row == 1; }
};

// Each interface below the window, depth first.
void Walk(QAccessibleInterface* node, const std::function<void(QAccessibleInterface*)>& visit) {
    // Each child is visited before its own children, so the order matches the order of the
    // controls in the layout.
    for (int index = 0; index < node->childCount(); ++index) {
        QAccessibleInterface* child = node->child(index);
        // An ASSERT in a void function only returns from this call. A null child ends the walk of
        // that node's remaining children, but the callers go on.
        ASSERT_NE(child, nullptr) << index;
        EXPECT_EQ(node->indexOfChild(child), index) << child->text(QAccessible::Name).toStdString();
        EXPECT_EQ(child->parent(), node) << child->text(QAccessible::Name).toStdString();
        visit(child);
        Walk(child, visit);
    }
}

// Returns the first node in depth-first order whose Name equals name, or nullptr if there is none.
// The walk still covers the whole tree, so every lookup repeats all of Walk's parent and index
// checks.
QAccessibleInterface* Named(QAccessibleInterface* window, const QString& name) {
    QAccessibleInterface* found = nullptr;
    Walk(window, [&](QAccessibleInterface* node) {
        if (found == nullptr && node->text(QAccessible::Name) == name) found = node;
    });
    return found;
}

class ToolkitAccessibility : public ::testing::Test {
protected:
    // The window is only built from kLayout here; SetUp creates it.
    ToolkitAccessibility() : window_(kLayout) {}
    void SetUp() override {
        ASSERT_TRUE(window_.CreateAndLayOut()) << window_.GetLastError();
        // The model can only be attached once the window exists. Layout runs again so the list
        // places its rows before the accessible tree is read.
        window_.FindControl<CVirtualListUI>("files")->SetModel(&files_);
        window_.Layout();
        accessible_ = AccessibleWindow(window_);
        ASSERT_NE(accessible_, nullptr);
    }
    // files_ is declared before window_, so it is built first and destroyed after the window that
    // was given its address.
    TwoFiles files_;
    TestWindow window_;
    QAccessibleInterface* accessible_ = nullptr;
};

TEST_F(ToolkitAccessibility, TheWindowIsNamedByItsTitleAndItsControlsByTextTooltipOrName) {
    // The title is set after accessible_ was taken, so the name is read from the window each time.
    window_.SetWindowTitle("Recovery");
    EXPECT_EQ(accessible_->text(QAccessible::Name), QStringLiteral("Recovery"));
    struct Expected {
        QAccessible::Role role;
        const char* name;
    };
    // Layouts and the picture without text are left out; what they hold
    // takes their place. The hidden button is not there.
    const Expected expected[] = {
        {QAccessible::StaticText, "Hello world"}, {QAccessible::Button, "OK"},
        {QAccessible::Button, "Close the window"}, {QAccessible::Button, "helpbtn"},
        {QAccessible::Button, "Off"},              {QAccessible::CheckBox, "Keep"},
        {QAccessible::RadioButton, "Fast"},        {QAccessible::RadioButton, "Slow"},
        {QAccessible::ProgressBar, "progress"},    {QAccessible::Table, "files"},
    };
    // The count is asserted so that the loop never reads past the expected table. The window's
    // direct children are the flattened controls, with the layouts, the untexted label and the
    // hidden button removed.
    ASSERT_EQ(accessible_->childCount(), static_cast<int>(std::size(expected)));
    for (int index = 0; index < accessible_->childCount(); ++index) {
        QAccessibleInterface* child = accessible_->child(index);
        const Expected& entry = expected[index];
        EXPECT_EQ(child->role(), entry.role) << entry.name;
        // "Hello world" shows that the label's HTML tags are stripped from the name. "helpbtn"
        // shows the fallback to the control's name.
        EXPECT_EQ(child->text(QAccessible::Name).toStdString(), entry.name);
        EXPECT_EQ(child->parent(), accessible_) << entry.name;
        EXPECT_EQ(accessible_->indexOfChild(child), index) << entry.name;
    }
}

TEST_F(ToolkitAccessibility, StatesFollowTheControls) {
    struct Case {
        const char* name;
        std::function<bool(const QAccessible::State&)> holds;
        const char* what;
    };
    // Each predicate checks several state flags together. The "what" text only appears in failure
    // messages.
    const Case cases[] = {
        {"OK", [](const QAccessible::State& s) { return s.focusable && !s.disabled && !s.checkable; }, "focusable"},
        {"Off", [](const QAccessible::State& s) { return s.disabled; }, "disabled"},
        {"Keep", [](const QAccessible::State& s) { return s.checkable && s.checked; }, "checked"},
        {"Fast", [](const QAccessible::State& s) { return s.checkable && s.checked; }, "chosen"},
        {"Slow", [](const QAccessible::State& s) { return s.checkable && !s.checked; }, "not chosen"},
        {"a.jpg, 1 KB", [](const QAccessible::State& s) { return s.selectable && s.checkable && !s.checked; },
         "an unticked row"},
        {"b.png, 1 KB", [](const QAccessible::State& s) { return s.checked; }, "a ticked row"},
    };
    for (const Case& entry : cases) {
        QAccessibleInterface* node = Named(accessible_, QString::fromUtf8(entry.name));
        ASSERT_NE(node, nullptr) << entry.name;
        EXPECT_TRUE(entry.holds(node->state())) << entry.name << " is " << entry.what;
    }
    // The controls are changed after the tree was built, so these checks show that state is read
    // from the control each time.
    window_.FindControl<CCheckBoxUI>("keep")->Selected(false);
    EXPECT_FALSE(Named(accessible_, "Keep")->state().checked);
    window_.FindControl("okbtn")->SetEnabled(false);
    EXPECT_TRUE(Named(accessible_, "OK")->state().disabled);
}

TEST_F(ToolkitAccessibility, RectsAreOnTheScreenWhereTheControlsAre) {
    CControlUI* ok = window_.FindControl("okbtn");
    // The expected rect is the control's client position moved to screen coordinates, with the
    // same width and height.
    const Point topLeft = window_.ClientToScreen({ok->GetPos().left, ok->GetPos().top});
    EXPECT_EQ(Named(accessible_, "OK")->rect(),
              QRect(topLeft.x, topLeft.y, ok->GetPos().Width(), ok->GetPos().Height()));
    QAccessibleInterface* row = Named(accessible_, "b.png, 1 KB");
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->role(), QAccessible::Row);
    // CellRect(1, 1) is the "b.png" cell. Only its top and height are compared, because the row
    // reaches across every column.
    const Rect cell = window_.FindControl<CVirtualListUI>("files")->CellRect(1, 1);
    EXPECT_EQ(row->rect().top(), window_.ClientToScreen({0, cell.top}).y);
    EXPECT_EQ(row->rect().height(), cell.Height());
}

TEST_F(ToolkitAccessibility, ActionsPressButtonsAndToggleOptions) {
    struct Case {
        const char* name;
        QString action;
        const char* notification;  // nullptr: none arrives
    };
    // "Off" is disabled but still offers a press. Pressing it must send no notification.
    const Case cases[] = {
        {"OK", QAccessibleActionInterface::pressAction(), "click okbtn"},
        {"Keep", QAccessibleActionInterface::toggleAction(), "click keep"},
        {"Slow", QAccessibleActionInterface::toggleAction(), "click slow"},
        {"Off", QAccessibleActionInterface::pressAction(), nullptr},
    };
    for (const Case& entry : cases) {
        window_.notifications.clear();
        QAccessibleInterface* node = Named(accessible_, entry.name);
        ASSERT_NE(node, nullptr) << entry.name;
        QAccessibleActionInterface* actions = node->actionInterface();
        ASSERT_NE(actions, nullptr) << entry.name;
        EXPECT_EQ(actions->actionNames(), QStringList{entry.action}) << entry.name;
        actions->doAction(entry.action);
        // When no notification is expected, the search looks for "click off", the one the disabled
        // button would send. If it is found, a click got through.
        const bool arrived = std::find(window_.notifications.begin(), window_.notifications.end(),
                                       entry.notification != nullptr ? entry.notification : "click off") !=
                             window_.notifications.end();
        EXPECT_EQ(arrived, entry.notification != nullptr) << entry.name;
    }
    // Keep started selected and was toggled off. Choosing Slow deselected Fast through the shared
    // group.
    EXPECT_FALSE(Named(accessible_, "Keep")->state().checked);
    EXPECT_TRUE(Named(accessible_, "Slow")->state().checked);
    EXPECT_FALSE(Named(accessible_, "Fast")->state().checked);
    // Static text offers no actions, so it has no action interface at all.
    EXPECT_EQ(Named(accessible_, "Hello world")->actionInterface(), nullptr);
}

TEST_F(ToolkitAccessibility, AProgressBarGivesItsValueAndRange) {
    QAccessibleValueInterface* value = Named(accessible_, "progress")->valueInterface();
    ASSERT_NE(value, nullptr);
    // The value is set after the interface was taken, and the interface reports it. The range 0 to
    // 200 comes from the layout.
    window_.FindControl<CProgressUI>("progress")->SetValue(120);
    EXPECT_EQ(value->currentValue().toInt(), 120);
    EXPECT_EQ(value->minimumValue().toInt(), 0);
    EXPECT_EQ(value->maximumValue().toInt(), 200);
}

// The second list builds its own window. A named row is called by its name. An unnamed row joins
// its non-empty label texts with ", ", so the empty middle label is skipped.
TEST(ToolkitAccessibilityRows, ARowOfCellsSaysWhatItsCellsSay) {
    TestWindow window(R"(<Window size="300,100"><List name="disks">
        <ListContainerElement name="named"><Label text="Disk 1"/><Label text="931 GB"/></ListContainerElement>
        <ListContainerElement><Label text="Disk 2"/><Label/><Label text="59 GB"/></ListContainerElement>
      </List></Window>)");
    ASSERT_TRUE(window.CreateAndLayOut());
    // The list is the window's only control, so it is child 0.
    QAccessibleInterface* list = AccessibleWindow(window)->child(0);
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->role(), QAccessible::List);
    ASSERT_EQ(list->childCount(), 2);
    const char* const names[] = {"named", "Disk 2, 59 GB"};
    for (int index = 0; index < 2; ++index) {
        EXPECT_EQ(list->child(index)->role(), QAccessible::ListItem) << index;
        EXPECT_EQ(list->child(index)->text(QAccessible::Name).toStdString(), names[index]);
    }
}

// (Qt hands focus events to assistive tools only where a tool listens, which
// no test platform has; what the tools read back is checked.)
TEST_F(ToolkitAccessibility, TheFocusIsReadBackAndGoneControlsAreForgotten) {
    for (const char* name : {"okbtn", "keep"}) {
        // Focus is moved through the paint manager. focusChild must return the very interface that
        // Named finds.
        window_.GetPaintManager().SetFocus(window_.FindControl(name));
        QAccessibleInterface* focus = accessible_->focusChild();
        ASSERT_NE(focus, nullptr) << name;
        EXPECT_EQ(focus, Named(accessible_, name == std::string("okbtn") ? "OK" : "Keep")) << name;
        EXPECT_TRUE(focus->state().focused) << name;
    }
    // Once focus has moved to "keep", OK no longer reports focused.
    EXPECT_FALSE(Named(accessible_, "OK")->state().focused);

    QAccessibleInterface* ok = Named(accessible_, "OK");
    // The id is kept so it can be looked up again after the button is gone.
    const QAccessible::Id id = QAccessible::uniqueId(ok);
    CControlUI* button = window_.FindControl("okbtn");
    // After removal from its container, the old id resolves to nothing and no node is named OK.
    ASSERT_TRUE(As<CContainerUI>(button->GetParent())->Remove(button));
    EXPECT_EQ(QAccessible::accessibleInterface(id), nullptr);
    EXPECT_EQ(Named(accessible_, "OK"), nullptr);
}

}  // namespace
}  // namespace korvane::toolkit
