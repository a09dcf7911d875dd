/*
 * Checks that the program's own control tags create controls of the right class, which answer
 * every interface name of their kind, and that the hover button reports the mouse arriving and
 * leaving. The first test creates each control through CreateProgramControl and compares GetClass
 * and GetInterface. The second lays out a small window, moves a simulated mouse, and reads
 * notifications back from the window's Seen record.
 */
#include <gtest/gtest.h>

#include <memory>

#include "controls_test_window.h"
#include "ui/controls/button_ex.h"
#include "ui/controls/list_container_node.h"

namespace korvane::ui {
namespace {

using toolkit::CControlUI;

TEST(ProgramControls, TagsMakeTheirKindsWhichAnswerTheirNames) {
    const struct {
        const char* tag;
        const char* className;
        std::vector<const char*> interfaces;
    } cases[] = {
        {"ButtonEx", "ButtonExUI", {"ButtonEx", "Button", "Label", "Control"}},
        {"FileTree", "FileTreeUI", {"FileTree", "TreeView", "List", "IList", "IListOwner"}},
        {"DiskList", "DiskListUI", {"DiskList", "ListEx", "List", "IList", "IListOwner"}},
        {"Pagination", "PaginationUI", {"Pagination", "HorizontalLayout", "Container"}},
    };
    for (const auto& each : cases) {
        const std::unique_ptr<CControlUI> control(CreateProgramControl(each.tag));
        // The ASSERT ends the whole test at the first tag that makes nothing.
        ASSERT_NE(control, nullptr) << each.tag;
        EXPECT_EQ(control->GetClass(), each.className);
        for (const char* name : each.interfaces)
            EXPECT_EQ(control->GetInterface(name), control.get()) << name;
        // Every kind is asked for "Menu", a name none of them answers.
        EXPECT_EQ(control->GetInterface("Menu"), nullptr);
    }
    // Tags of the toolkit's own controls give nullptr, so only the program's kinds are made here.
    EXPECT_EQ(CreateProgramControl("Button"), nullptr);
    EXPECT_EQ(CreateProgramControl("MenuElement"), nullptr);

    // The row is built directly, since it has no tag among the cases.
    CListContainerNodeUI row;
    EXPECT_EQ(row.GetClass(), "ListContainerNodeUI");
    for (const char* name : {"ListContainerNodeUI", "ListItem", "ListContainerElement",
                             "IContainer", "Container", "Control"}) {
        EXPECT_EQ(row.GetInterface(name), &row) << name;
    }
}

TEST(ProgramControls, TheHoverButtonTellsWhenTheMouseComesAndGoes) {
    test::ControlsWindow window(R"(<Window size="300,100">
  <HorizontalLayout>
    <ButtonEx name="Mode" width="100"/>
    <ButtonEx name="Off" width="100" enabled="false"/>
    <Control/>
  </HorizontalLayout>
</Window>)");
    ASSERT_TRUE(window.CreateAndLayOut(300, 100)) << window.GetLastError();
    auto* mode = window.FindControl<CButtonExUI>("Mode");
    window.SimulateMouseMove(test::Centre(mode));
    EXPECT_TRUE(mode->IsHot());
    // Moving to 3 pixels inside Mode's left edge keeps it hot, so the two moves inside it report
    // onhot only once.
    window.SimulateMouseMove({mode->GetPos().left + 3, 10});
    // Entering the disabled Off button takes the hot state from Mode.
    window.SimulateMouseMove(test::Centre(window.FindControl("Off")));
    EXPECT_FALSE(mode->IsHot());
    window.SimulateMouseMove({250, 50});
    // Off is entered and left too, but adds no event, so each list holds Mode alone.
    EXPECT_EQ(window.Seen("onhot"), std::vector<std::string>{"Mode"});
    EXPECT_EQ(window.Seen("offhot"), std::vector<std::string>{"Mode"});
    // It is still a button.
    window.ClickControl("Mode");
    EXPECT_EQ(window.Seen("click"), std::vector<std::string>{"Mode"});
}

}  // namespace
}  // namespace korvane::ui
