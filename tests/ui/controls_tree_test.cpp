#include <gtest/gtest.h>

#include "controls_test_window.h"
#include "ui/controls/file_tree.h"

namespace korvane::ui {
namespace {

using toolkit::CTreeNodeUI;

const char* const kLayout = R"(<Window size="400,400">
  <VerticalLayout>
    <FileTree name="tree" visiblecheckbtn="true">
      <TreeNode name="Photos">
        <TreeNode name="Jpeg"/>
        <TreeNode name="Png"/>
      </TreeNode>
      <TreeNode name="Docs">
        <TreeNode name="Word">
          <TreeNode name="Docx"/>
          <TreeNode name="Doc"/>
        </TreeNode>
        <TreeNode name="Pdf"/>
      </TreeNode>
    </FileTree>
  </VerticalLayout>
</Window>)";

constexpr const char* kNodes[] = {"Photos", "Jpeg", "Png", "Docs", "Word", "Docx", "Doc", "Pdf"};

class FileTree : public ::testing::Test {
protected:
    FileTree() : window_(kLayout) {}
    void SetUp() override {
        ASSERT_TRUE(window_.CreateAndLayOut(400, 400)) << window_.GetLastError();
    }
    CTreeNodeUI* Node(const std::string& name) { return window_.FindControl<CTreeNodeUI>(name); }
    void ClickCheckBox(const std::string& name) {
        window_.Layout();
        window_.SimulateClick(test::Centre(Node(name)->GetCheckBox()));
    }
    // Every node's mark: "x" checked, "~" partly checked, "." clear.
    std::string Marks() {
        std::string marks;
        for (const char* name : kNodes) {
            const toolkit::CCheckBoxUI* box = Node(name)->GetCheckBox();
            marks += !box->IsSelected() ? '.' : box->IsPartial() ? '~' : 'x';
        }
        return marks;
    }
    test::ControlsWindow window_;
};

TEST_F(FileTree, ChecksFollowDownAndUpInThreeStates) {
    ASSERT_EQ(Marks(), "........");
    // Each step clicks a check box; the marks read in the order
    // Photos Jpeg Png Docs Word Docx Doc Pdf.
    const struct {
        const char* click;
        const char* marks;
    } steps[] = {
        // A folder checks its descendants; its parent, with another child
        // clear, becomes partly checked.
        {"Word", "...~xxx."},
        {"Pdf", "...xxxxx"},
        {"Docx", "...~~.xx"},
        // A folder whose children are all clear is clear.
        {"Doc", "...~...x"},
        {"Jpeg", "~x.~...x"},
        {"Png", "xxx~...x"},
        // Clearing a partly checked category clears all under it.
        {"Docs", "xxx....."},
        {"Photos", "........"},
    };
    for (const auto& step : steps) {
        ClickCheckBox(step.click);
        EXPECT_EQ(Marks(), step.marks) << "after clicking " << step.click;
    }
    // One "checkboxselectchanged" per click, from the check box itself; the
    // check boxes' own "selectchanged" stays inside the tree.
    EXPECT_EQ(window_.Seen("checkboxselectchanged").size(), std::size(steps));
    EXPECT_TRUE(window_.Seen("selectchanged").empty());
}

TEST_F(FileTree, TheCheckBoxNotificationNamesItsNode) {
    CTreeNodeUI* sender = nullptr;
    window_.onNotify = [&](toolkit::TNotifyUI& msg) {
        if (msg.sType == "checkboxselectchanged") {
            sender = toolkit::As<CTreeNodeUI>(msg.pSender->GetParent()->GetParent());
        }
    };
    ClickCheckBox("Pdf");
    EXPECT_EQ(sender, Node("Pdf"));
}

TEST_F(FileTree, AncestorsFollowAMarkSetFromOutside) {
    auto* tree = window_.FindControl<CFileTreeUI>("tree");
    Node("Docx")->SetCheckBoxSelected(true);
    tree->UpdateAncestorChecks(Node("Docx"));
    EXPECT_EQ(Marks(), "...~~x..");
    Node("Doc")->SetCheckBoxSelected(true);
    Node("Pdf")->SetCheckBoxSelected(true);
    tree->UpdateAncestorChecks(Node("Pdf"));
    // Only the ancestors of the node given are recomputed: Word keeps its
    // partial mark though both its children are checked now.
    EXPECT_EQ(Marks(), "...~~xxx");
    tree->UpdateAncestorChecks(Node("Doc"));
    EXPECT_EQ(Marks(), "...xxxxx");
    EXPECT_TRUE(window_.Seen("checkboxselectchanged").empty());
}

TEST_F(FileTree, FolderButtonsAndDoubleClicksExpandAndCollapse) {
    const auto shown = [this] {
        std::string names;
        for (const char* name : kNodes) {
            if (Node(name)->IsVisible()) names += std::string(names.empty() ? "" : " ") + name;
        }
        return names;
    };
    EXPECT_EQ(shown(), "Photos Jpeg Png Docs Word Docx Doc Pdf");
    window_.SimulateClick(test::Centre(Node("Word")->GetFolderButton()));
    EXPECT_EQ(shown(), "Photos Jpeg Png Docs Word Pdf");
    window_.Layout();
    window_.SimulateDoubleClick(test::Centre(Node("Docs")->GetItemButton()));
    EXPECT_EQ(shown(), "Photos Jpeg Png Docs");
    EXPECT_FALSE(Node("Docs")->IsExpanded());
    // Expanding shows Word again but not the children of collapsed Word.
    window_.Layout();
    window_.SimulateDoubleClick(test::Centre(Node("Docs")->GetItemButton()));
    EXPECT_EQ(shown(), "Photos Jpeg Png Docs Word Pdf");
}

}  // namespace
}  // namespace korvane::ui
