/*
 * Builds windows from markup and checks what the toolkit's parser and layout make of them: control
 * kinds, texts and states, window attributes, styles, defaults and includes, placed rectangles,
 * text fitting, the attribute and image parsers, errors for bad layouts, and the measured size of
 * inline markup. The fixture serves kShared under the path that kLayout's Include names, and every
 * test gets a newly created window. Only the markup test reads a real file, an image from the
 * source tree, and serves it to its window under the image's bare name.
 */
#include <gtest/gtest.h>

#include "support/fixtures.h"
#include "toolkit_test_window.h"
#include "ui/toolkit/attribute_values.h"
#include "ui/toolkit/button.h"
#include "ui/toolkit/container.h"
#include "ui/toolkit/image_descriptor.h"
#include "ui/toolkit/label.h"
#include "ui/toolkit/list.h"
#include "ui/toolkit/markup_text.h"
#include "ui/toolkit/option.h"
#include "ui/toolkit/progress.h"
#include "ui/toolkit/rich_edit.h"
#include "ui/toolkit/tree_view.h"

namespace korvane::toolkit {
namespace {

using test::TestWindow;

// A layout with the attributes the program's windows use.
const char* const kLayout = R"(<?xml version="1.0" encoding="utf-8"?>
<Window size="420,320" caption="0,0,0,40" sizebox="5,5,5,5" roundcorner="4,4" mininfo="300,200">
  <Include source="xml/shared.xml"/>
  <Font id="0" name="DejaVu Sans" size="13" default="true"/>
  <Font id="1" name="DejaVu Sans" size="16" bold="true"/>
  <Default name="Button" value="height='30' textcolor='#FF112233'"/>
  <Style name="Tab" value="group='Steps' width='80'"/>
  <VerticalLayout name="root" bkcolor="#FFFFFFFF" inset="10,10,10,10" childpadding="5">
    <HorizontalLayout name="caption" height="40">
      <Label name="Title" text="Hello" font="1" endellipsis="true" textpadding="4,0,4,0"/>
      <Button name="closebtn" width="30" tooltip="Close" userdata="x"/>
    </HorizontalLayout>
    <HorizontalLayout name="tabs" height="30">
      <Option name="TabA" style="Tab" text="A" selected="true"/>
      <Option name="TabB" style="Tab" text="B" enabled="false"/>
      <Option name="TabC" style="Tab" text="C" visible="false"/>
    </HorizontalLayout>
    <TabLayout name="pages" selectedid="1">
      <VerticalLayout name="page0"><Label name="Deep" text="on page 0"/></VerticalLayout>
      <VerticalLayout name="page1">
        <Text name="Txt1" text="{b}bold{/b} and {c #FFFF0000}red{/c}" showhtml="true"/>
        <Progress name="progress" min="0" max="100" value="40" height="10"/>
        <CheckBox name="Chk" text="check" selected="true"/>
        <Control name="floating" float="true" pos="5,6,25,16"/>
      </VerticalLayout>
    </TabLayout>
    <List name="FileList" height="80" header="visible">
      <ListHeaderItem name="FileName" text="Name" width="100"/>
      <ListHeaderItem name="Size" text="Size" width="60"/>
      <ListLabelElement name="row0" text="first"/>
    </List>
    <TreeView name="Tree" height="60" visiblecheckbtn="true">
      <TreeNode name="NodePhoto" text="Photos">
        <TreeNode name="NodeJpg" text="jpg"/>
      </TreeNode>
    </TreeView>
    <RichEdit name="PreviewEdit" enabled="false" height="20"/>
    <MysteryControl name="unknown"/>
  </VerticalLayout>
</Window>)";

// Served as xml/shared.xml for the Include in kLayout; no control there names its Shared style.
const char* const kShared = R"(<Resources><Style name="Shared" value="text='from shared'"/></Resources>)";

class ToolkitLayout : public ::testing::Test {
protected:
    // The second argument maps each path named in the markup to the content the window receives
    // for it.
    ToolkitLayout() : window_(kLayout, {{"xml/shared.xml", kShared}}) {}
    void SetUp() override { ASSERT_TRUE(window_.CreateAndLayOut(0, 0)) << window_.GetLastError(); }
    CPaintManagerUI& manager() { return window_.GetPaintManager(); }
    TestWindow window_;
};

TEST_F(ToolkitLayout, BuildsTheTreeWithKindsTextsAndStates) {
    // Window attributes.
    EXPECT_EQ(window_.GetClientSize(), (Size{420, 320}));
    EXPECT_EQ(manager().GetCaptionRect(), (Rect{0, 0, 0, 40}));
    EXPECT_EQ(manager().GetSizeBox(), (Rect{5, 5, 5, 5}));
    EXPECT_EQ(manager().GetMinInfo(), (Size{300, 200}));
    // kLayout declares two fonts, ids 0 and 1, and only id 1 has bold set.
    EXPECT_EQ(manager().GetFontCount(), 2);
    EXPECT_TRUE(manager().GetFontInfo(1).bold);

    struct Expected {
        const char* name;
        const char* kind;
        const char* text;
        bool visible;
        bool enabled;
    };
    const Expected expected[] = {
        {"root", "VerticalLayoutUI", "", true, true},
        {"Title", "LabelUI", "Hello", true, true},
        {"closebtn", "ButtonUI", "", true, true},
        {"TabA", "OptionUI", "A", true, true},
        {"TabB", "OptionUI", "B", true, false},
        {"TabC", "OptionUI", "C", false, true},
        {"pages", "TabLayoutUI", "", true, true},
        {"Deep", "LabelUI", "on page 0", false, true},  // on a page not shown
        {"Txt1", "TextUI", "{b}bold{/b} and {c #FFFF0000}red{/c}", true, true},
        {"progress", "ProgressUI", "", true, true},
        {"Chk", "CheckBoxUI", "check", true, true},
        {"FileList", "ListUI", "", true, true},
        {"FileName", "ListHeaderItemUI", "Name", true, true},
        {"row0", "ListLabelElementUI", "first", true, true},
        {"Tree", "TreeViewUI", "", true, true},
        {"NodePhoto", "TreeNodeUI", "Photos", true, true},
        {"NodeJpg", "TreeNodeUI", "jpg", true, true},
        {"PreviewEdit", "RichEditUI", "", true, false},
    };
    // ASSERT ends the test at the first missing name so that no later check touches a null
    // control, and each mismatch is tagged with the control's name.
    for (const Expected& entry : expected) {
        CControlUI* control = window_.FindControl(entry.name);
        ASSERT_NE(control, nullptr) << entry.name;
        EXPECT_EQ(control->GetClass(), entry.kind) << entry.name;
        EXPECT_EQ(control->GetText(), entry.text) << entry.name;
        EXPECT_EQ(control->IsVisible(), entry.visible) << entry.name;
        EXPECT_EQ(control->IsEnabled(), entry.enabled) << entry.name;
    }
    // MysteryControl matches no known kind, so there is no control by that name to find.
    EXPECT_EQ(window_.FindControl("unknown"), nullptr);
    EXPECT_EQ(window_.FindControl("closebtn")->GetToolTip(), "Close");
    EXPECT_EQ(window_.FindControl("closebtn")->GetUserData(), "x");
    EXPECT_EQ(window_.FindControl<CTabLayoutUI>("pages")->GetCurSel(), 1);
    EXPECT_EQ(window_.FindControl<CProgressUI>("progress")->GetValue(), 40);
    EXPECT_TRUE(window_.FindControl<CCheckBoxUI>("Chk")->GetCheck());
    EXPECT_TRUE(window_.FindControl<COptionUI>("TabA")->IsSelected());
    EXPECT_EQ(window_.FindControl<COptionUI>("TabB")->GetGroup(), "Steps");  // from the style
    // Read through CLabelUI; 0xFF112233 comes from textcolor in the Button default, since closebtn
    // sets no colour of its own.
    EXPECT_EQ(window_.FindControl<CLabelUI>("closebtn")->GetTextColor(), 0xFF112233u);  // from <Default>
    // The count of 2 includes the nested NodeJpg as well as NodePhoto.
    EXPECT_EQ(window_.FindControl<CTreeViewUI>("Tree")->GetCount(), 2);
    EXPECT_EQ(window_.FindControl<CTreeNodeUI>("NodeJpg")->GetParentNode(), window_.FindControl("NodePhoto"));
    // visiblecheckbtn on the tree shows the check box on a nested node too.
    EXPECT_TRUE(window_.FindControl<CTreeNodeUI>("NodeJpg")->GetCheckBox()->IsVisible());
    // Header items belong to the header, so the list itself counts only row0.
    EXPECT_EQ(window_.FindControl<CListUI>("FileList")->GetHeader()->GetCount(), 2);
    EXPECT_EQ(window_.FindControl<CListUI>("FileList")->GetCount(), 1);
}

TEST_F(ToolkitLayout, PlacesChildrenByFixedAndStretchingSizes) {
    // root: 420 x 320 less the inset of 10.
    EXPECT_EQ(window_.FindControl("root")->GetPos(), (Rect{0, 0, 420, 320}));
    // caption spans x 10 to 410 inside the inset and takes its fixed height of 40 from y 10 to 50.
    EXPECT_EQ(window_.FindControl("caption")->GetPos(), (Rect{10, 10, 410, 50}));
    // The close button keeps its width at the right; the title takes the rest.
    EXPECT_EQ(window_.FindControl("closebtn")->GetPos(), (Rect{380, 10, 410, 40}));
    // closebtn is 30 wide and 30 high, the height from the Button default, at the top of the
    // 40-high row; Title stretches over the rest, up to 380, at the full row height.
    EXPECT_EQ(window_.FindControl("Title")->GetPos(), (Rect{10, 10, 380, 50}));
    // Fixed heights stacked with the child padding of 5.
    EXPECT_EQ(window_.FindControl("tabs")->GetPos().top, 55);
    // TabA is 80 wide from the Tab style and 30 high, filling its row.
    EXPECT_EQ(window_.FindControl("TabA")->GetPos(), (Rect{10, 55, 90, 85}));
    // The hidden option takes no room.
    EXPECT_EQ(window_.FindControl("TabB")->GetPos().right, 170);
    // The tab layout stretches into what the fixed rows leave:
    // 300 - 40 - 30 - 80 - 60 - 20 - 5 * 5 = 45.
    EXPECT_EQ(window_.FindControl("pages")->GetPos(), (Rect{10, 90, 410, 135}));
    // A floating control sits at its pos inside its parent.
    const Rect& page = window_.FindControl("page1")->GetPos();
    // pos is taken relative to page1's top-left corner, so x 5 to 25 and y 6 to 16 are shifted by
    // the page's origin.
    EXPECT_EQ(window_.FindControl("floating")->GetPos(), (Rect{page.left + 5, page.top + 6, page.left + 25, page.top + 16}));
    // The list keeps its fixed 80; the six placed children leave five gaps, and MysteryControl
    // adds neither room nor a gap to the 45 worked out above.
    EXPECT_EQ(window_.FindControl("FileList")->GetPos().Height(), 80);

    // Showing a hidden control gives it room and moves its neighbours.
    window_.FindControl("TabC")->SetVisible(true);
    // Positions are read after an explicit Layout, which puts TabC at 170 to 250, straight after
    // TabB's 90 to 170.
    window_.Layout();
    EXPECT_EQ(window_.FindControl("TabC")->GetPos(), (Rect{170, 55, 250, 85}));
}

TEST_F(ToolkitLayout, ReportsWhetherTextsFit) {
    auto* title = window_.FindControl<CLabelUI>("Title");
    EXPECT_TRUE(title->IsTextFitting());
    // Two hundred W characters cannot fit into Title's width of 370 less its text padding of 4 on
    // each side.
    title->SetText(std::string(200, 'W'));
    EXPECT_FALSE(title->IsTextFitting());
    // Markup tags take no room of their own.
    auto* text = window_.FindControl<CLabelUI>("Txt1");
    const Size plain = manager().MeasureText("bold and red", 0);
    EXPECT_TRUE(text->IsTextFitting());
    // MeasureText counts the tags as characters, so the raw string measures wider than its words
    // alone.
    EXPECT_LT(plain.cx, manager().MeasureText("{b}bold{/b} and {c #FFFF0000}red{/c}", 0).cx);
}

TEST(ToolkitAttributes, ParsesValuesAndImageDescriptors) {
    // Spaces around the numbers are accepted, and the parts that are not given become zero, as "7"
    // shows.
    EXPECT_EQ(ParseRect("1, 2,3 ,4"), (Rect{1, 2, 3, 4}));
    EXPECT_EQ(ParseRect("7"), (Rect{7, 0, 0, 0}));
    EXPECT_EQ(ParseSize("1020,670"), (Size{1020, 670}));
    EXPECT_EQ(ParseColor("#FF0089BE"), 0xFF0089BEu);
    // A six-digit colour gets an alpha of FF, a 0x prefix is read as it stands, and text that
    // cannot be parsed gives 0.
    EXPECT_EQ(ParseColor("#316D1E"), 0xFF316D1Eu);
    EXPECT_EQ(ParseColor("0x80FFFFFF"), 0x80FFFFFFu);
    EXPECT_EQ(ParseColor("nonsense"), 0u);
    EXPECT_TRUE(ParseBool("TRUE"));
    EXPECT_FALSE(ParseBool("false"));
    // A token with no equals sign, such as broken, is left out while the pairs before it are kept.
    EXPECT_EQ(ParseAttributeList("a='1' b=\"two words\" broken"),
              (std::vector<std::pair<std::string, std::string>>{{"a", "1"}, {"b", "two words"}}));

    // A bare file name fills only file and leaves hasSource false; the form with quoted keys fills
    // each named field.
    const ImageDescriptor plain = ImageDescriptor::Parse("expand_flag.png");
    EXPECT_EQ(plain.file, "expand_flag.png");
    EXPECT_FALSE(plain.hasSource);
    const ImageDescriptor full =
        ImageDescriptor::Parse("file='Controls.png' source='1,159,33,191' dest='49,5,81,37' corner='0,0,0,70' fade='128'");
    EXPECT_EQ(full.file, "Controls.png");
    EXPECT_EQ(full.source, (Rect{1, 159, 33, 191}));
    EXPECT_EQ(full.dest, (Rect{49, 5, 81, 37}));
    EXPECT_EQ(full.corner, (Rect{0, 0, 0, 70}));
    EXPECT_EQ(full.fade, 128);
}

TEST(ToolkitLayoutErrors, BadLayoutsFailClearly) {
    TestWindow notXml("<Window><VerticalLayout></Window>");
    // The unclosed VerticalLayout makes Create fail with an error that mentions XML.
    EXPECT_FALSE(notXml.Create(nullptr, "t"));
    EXPECT_NE(notXml.GetLastError().find("XML"), std::string::npos);

    TestWindow empty("<Window size='10,10'/>");
    // A well-formed Window with no child control is refused as well.
    EXPECT_FALSE(empty.Create(nullptr, "t"));

    // A part that includes itself stops after a few rounds.
    TestWindow looping("<Window><VerticalLayout><Include source='xml/loop.xml'/></VerticalLayout></Window>",
                       {{"xml/loop.xml", "<VerticalLayout name='loop'><Include source='xml/loop.xml'/></VerticalLayout>"}});
    ASSERT_TRUE(looping.Create(nullptr, "t", 0, 0, 50, 50));
    const auto loops = looping.GetPaintManager().FindSubControlsByClass(looping.GetPaintManager().GetRoot(),
                                                                         "VerticalLayoutUI");
    // Bounds on both sides: more than two shows the include was expanded repeatedly, fewer than
    // twelve shows the expansion stopped.
    EXPECT_GT(loops.size(), 2u);
    EXPECT_LT(loops.size(), 12u);
}

}  // namespace
}  // namespace korvane::toolkit

namespace korvane::toolkit {
namespace {

using test::TestWindow;

TEST(ToolkitMarkup, GapsPicturesAndTagsTakeTheirRoom) {
    // The PNG from the source tree is served under its bare name, which is the name the <i> tag
    // uses.
    const auto png = korvane::test::ReadWholeFile(std::string(KORVANE_SOURCE_DIR) + "/skin/expand_flag.png");
    TestWindow window("<Window size='200,100'><Label name='x'/></Window>",
                      {{"expand_flag.png", std::string(png.begin(), png.end())}});
    ASSERT_TRUE(window.CreateAndLayOut());
    const CPaintManagerUI& manager = window.GetPaintManager();
    // The bare word's width, with markup on and 0 in the wrap-width place, is the baseline that
    // every case adds to.
    const int word = MeasureMarkup(manager, "abc", -1, 0, true).cx;
    struct Case {
        const char* text;
        int extra;  // pixels beyond "abc"
    };
    // <x n> and {x n} each add a gap of n pixels and add up, an empty bold span or link adds
    // nothing, a picture adds one frame's width, and a missing picture adds nothing.
    const Case cases[] = {
        {"<x 18>abc", 18},
        {"{x 6}{x 18}abc", 24},
        {"<b></b>abc", 0},
        {"<a><i expand_flag.png 2 1></a>abc", 16},  // one of two 16-pixel frames
        {"<i missing.png>abc", 0},
    };
    for (const Case& entry : cases) {
        EXPECT_EQ(MeasureMarkup(manager, entry.text, -1, 0, true).cx, word + entry.extra) << entry.text;
    }
    // Without markup the tags are text; an unknown tag stays text too.
    EXPECT_GT(MeasureMarkup(manager, "<x 18>abc", -1, 0, false).cx, word + 18);
    EXPECT_GT(MeasureMarkup(manager, "<zz>abc", -1, 0, true).cx, word);
    // Wrapping makes lines, a break makes another.
    const Size oneLine = MeasureMarkup(manager, "abc", -1, 0, true);
    // <n> starts a second line, so the height doubles.
    EXPECT_EQ(MeasureMarkup(manager, "abc<n>abc", -1, 0, true).cy, 2 * oneLine.cy);
    // A width of word + 5 holds one abc but not a space and a second abc, so the three words wrap
    // onto three lines.
    EXPECT_EQ(MeasureMarkup(manager, "abc abc abc", -1, word + 5, true).cy, 3 * oneLine.cy);
}

}  // namespace
}  // namespace korvane::toolkit
