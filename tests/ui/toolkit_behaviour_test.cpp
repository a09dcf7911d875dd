#include <gtest/gtest.h>

#include <QBuffer>
#include <QByteArray>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <atomic>
#include <cstdint>
#include <functional>
#include <thread>

#include "toolkit_test_window.h"
#include "ui/toolkit/button.h"
#include "ui/toolkit/container.h"
#include "ui/toolkit/list.h"
#include "ui/toolkit/option.h"
#include "ui/toolkit/progress.h"
#include "ui/toolkit/rich_edit.h"
#include "ui/toolkit/tree_view.h"

namespace korvane::toolkit {
namespace {

using test::TestWindow;

const char* const kControls = R"(<Window size="400,300" caption="0,0,0,40">
  <VerticalLayout name="root">
    <HorizontalLayout name="bar" height="40">
      <Label name="caption" text="title"/>
      <Button name="okbtn" text="OK" width="60"/>
      <Button name="off" text="off" width="40" enabled="false"/>
    </HorizontalLayout>
    <HorizontalLayout height="30">
      <Option name="One" group="G" selected="true" width="60"/>
      <Option name="Two" group="G" width="60"/>
      <Option name="Three" group="G" width="60"/>
      <CheckBox name="Box" width="60"/>
      <Label name="ticker" width="60"/>
    </HorizontalLayout>
    <List name="list" height="100">
      <ListHeaderItem name="ColA" text="A" width="100"/>
      <ListHeaderItem name="ColB" text="B" width="100"/>
    </List>
    <Control/>
  </VerticalLayout>
</Window>)";

class ToolkitBehaviour : public ::testing::Test {
protected:
    ToolkitBehaviour() : window_(kControls) {}
    void SetUp() override { ASSERT_TRUE(window_.CreateAndLayOut()) << window_.GetLastError(); }
    std::vector<std::string> Seen(const std::string& type) const {
        std::vector<std::string> seen;
        for (const std::string& entry : window_.notifications) {
            if (entry.rfind(type + " ", 0) == 0) seen.push_back(entry.substr(type.size() + 1));
        }
        return seen;
    }
    CListUI* FilledList(int rows) {
        auto* list = window_.FindControl<CListUI>("list");
        for (int index = 0; index < rows; ++index) {
            auto* row = new CListLabelElementUI();
            row->SetName("row" + std::to_string(index));
            row->SetText("row " + std::to_string(index));
            row->SetFixedHeight(20);
            list->Add(row);
        }
        window_.Layout();
        return list;
    }
    static Point Centre(CControlUI* control) {
        const Rect& pos = control->GetPos();
        return {(pos.left + pos.right) / 2, (pos.top + pos.bottom) / 2};
    }
    TestWindow window_;
};

TEST_F(ToolkitBehaviour, OptionsOfAGroupStayExclusiveAndNotifyOnce) {
    auto* one = window_.FindControl<COptionUI>("One");
    auto* two = window_.FindControl<COptionUI>("Two");
    auto* three = window_.FindControl<COptionUI>("Three");
    ASSERT_TRUE(window_.ClickControl("Two"));
    EXPECT_FALSE(one->IsSelected());
    EXPECT_TRUE(two->IsSelected());
    EXPECT_FALSE(three->IsSelected());
    EXPECT_EQ(Seen("selectchanged"), std::vector<std::string>{"Two"});
    // Clicking the selected option again changes nothing.
    window_.ClickControl("Two");
    EXPECT_EQ(Seen("selectchanged").size(), 1u);
    // Selecting from code works the same way.
    three->Selected(true);
    EXPECT_FALSE(two->IsSelected());
    EXPECT_EQ(Seen("selectchanged"), (std::vector<std::string>{"Two", "Three"}));

    // A check box toggles and notifies every change.
    auto* box = window_.FindControl<CCheckBoxUI>("Box");
    window_.ClickControl("Box");
    window_.ClickControl("Box");
    EXPECT_FALSE(box->GetCheck());
    EXPECT_EQ(Seen("selectchanged"), (std::vector<std::string>{"Two", "Three", "Box", "Box"}));
}

TEST_F(ToolkitBehaviour, ClicksReachOnlyEnabledButtonsUnderTheMouse) {
    ASSERT_TRUE(window_.ClickControl("okbtn"));
    window_.ClickControl("off");
    window_.ClickControl("caption");
    EXPECT_EQ(Seen("click"), std::vector<std::string>{"okbtn"});
    // Pressing on a button and letting go elsewhere is no click.
    auto* ok = window_.FindControl("okbtn");
    window_.GetPaintManager().OnButtonDown(Centre(ok));
    window_.GetPaintManager().OnButtonUp({5, 200});
    EXPECT_EQ(Seen("click").size(), 1u);
    // A hidden button takes no clicks; its neighbour does not move under it.
    ok->SetVisible(false);
    EXPECT_FALSE(window_.ClickControl("okbtn"));
    EXPECT_EQ(Seen("click").size(), 1u);
}

TEST_F(ToolkitBehaviour, DelegatesSeeNotificationsFirstAndMayHandleThem) {
    std::vector<std::string> delegated;
    window_.FindControl("okbtn")->OnNotify += [&](TNotifyUI& msg) {
        delegated.push_back(msg.sType);
        return msg.sType == "click";
    };
    window_.ClickControl("okbtn");
    ASSERT_FALSE(delegated.empty());
    EXPECT_EQ(delegated.back(), "click");
    EXPECT_TRUE(Seen("click").empty());
    // What the delegate did not handle went on to the window.
    EXPECT_EQ(Seen("setfocus"), std::vector<std::string>{"okbtn"});
    // An injected notification takes the same way.
    window_.GetPaintManager().SendNotify(window_.FindControl("okbtn"), "onhot");
    EXPECT_EQ(delegated.back(), "onhot");
    EXPECT_EQ(Seen("onhot"), std::vector<std::string>{"okbtn"});
}

TEST_F(ToolkitBehaviour, TimersFireUntilKilledAndDoNotRestart) {
    CControlUI* ticker = window_.FindControl("ticker");
    CPaintManagerUI& manager = window_.GetPaintManager();
    EXPECT_TRUE(manager.SetTimer(ticker, 7, 20));
    // Starting it again while it runs leaves it as it is.
    EXPECT_FALSE(manager.SetTimer(ticker, 7, 5000));
    ASSERT_TRUE(PumpMessagesUntil([&] { return Seen("timer").size() >= 3; }, 5000));
    for (const std::string& sender : Seen("timer")) EXPECT_EQ(sender, "ticker");
    EXPECT_TRUE(manager.KillTimer(ticker, 7));
    EXPECT_FALSE(manager.IsTimerRunning(ticker, 7));
    const std::size_t fired = Seen("timer").size();
    PumpMessagesUntil([] { return false; }, 100);
    EXPECT_EQ(Seen("timer").size(), fired);
    // The timer id arrives with the notification.
    WParam id = 0;
    ticker->OnNotify += [&](TNotifyUI& msg) { return msg.sType == "timer" && (id = msg.wParam) != 0; };
    manager.SetTimer(ticker, 42, 10);
    ASSERT_TRUE(PumpMessagesUntil([&] { return id != 0; }, 5000));
    EXPECT_EQ(id, 42u);
    // Removing the control stops its timers.
    static_cast<CContainerUI*>(ticker->GetParent())->Remove(ticker);
    EXPECT_FALSE(manager.IsTimerRunning(ticker, 42));
}

TEST_F(ToolkitBehaviour, PostedMessagesArriveOnTheWindowThreadInOrder) {
    const std::thread::id windowThread = std::this_thread::get_id();
    std::vector<WParam> received;
    bool otherThread = false;
    window_.onMessage = [&](MessageId message, WParam wParam, LParam lParam, bool& handled) -> LResult {
        if (message != WM_USER + 1) return 0;
        handled = true;
        otherThread = otherThread || std::this_thread::get_id() != windowThread;
        received.push_back(wParam);
        EXPECT_EQ(lParam, -5);
        return 0;
    };
    const WindowHandle handle = window_.GetHWND();
    std::thread worker([handle] {
        for (WParam index = 0; index < 200; ++index) PostMessage(handle, WM_USER + 1, index, -5);
    });
    worker.join();
    ASSERT_TRUE(PumpMessagesUntil([&] { return received.size() == 200; }, 5000));
    EXPECT_FALSE(otherThread);
    for (WParam index = 0; index < 200; ++index) EXPECT_EQ(received[index], index);

    // A closed window takes no more messages, and posting is harmless.
    window_.Close(IDOK);
    PumpMessagesUntil([&] { return !window_.IsCreated(); }, 5000);
    EXPECT_FALSE(PostMessage(handle, WM_USER + 1, 1, 0));
    EXPECT_EQ(window_.finalMessages, 1);
}

TEST_F(ToolkitBehaviour, ListsSelectActivateSortAndScroll) {
    CListUI* list = FilledList(12);
    ASSERT_EQ(list->GetCount(), 12);
    window_.SimulateClick(Centre(list->GetItemAt(2)));
    EXPECT_EQ(list->GetCurSel(), 2);
    EXPECT_EQ(Seen("itemselect"), std::vector<std::string>{"list"});
    EXPECT_EQ(Seen("itemclick"), std::vector<std::string>{"row2"});
    // Keys move the selection; the list scrolls to keep it in view.
    window_.SimulateKey(VK_DOWN);
    EXPECT_EQ(list->GetCurSel(), 3);
    window_.SimulateKey(VK_END);
    EXPECT_EQ(list->GetCurSel(), 11);
    EXPECT_EQ(list->GetScrollPos(), list->GetScrollRange());
    EXPECT_GT(list->GetScrollRange(), 0);
    window_.Layout();
    EXPECT_LE(list->GetItemAt(11)->GetPos().bottom, list->GetList()->GetPos().bottom);
    // A double click activates the row.
    window_.SimulateDoubleClick(Centre(list->GetItemAt(11)));
    EXPECT_EQ(Seen("itemactivate"), std::vector<std::string>{"row11"});
    // Header items send "headerclick".
    window_.ClickControl("ColB");
    EXPECT_EQ(Seen("headerclick"), std::vector<std::string>{"ColB"});
    // The wheel scrolls back up.
    for (int notch = 0; notch < 20; ++notch) window_.SimulateWheel(Centre(list->GetList()), {0, 120});
    EXPECT_EQ(list->GetScrollPos(), 0);
    // Removing rows above the selection keeps the same row selected.
    list->RemoveAt(0);
    EXPECT_EQ(list->GetCurSel(), 10);
    list->RemoveAll();
    EXPECT_EQ(list->GetCurSel(), -1);
}

// A notch (15 degrees, 120 eighths) scrolls a line; the fractions of a
// fine wheel add up to notches; a touchpad's pixels scroll as many pixels;
// a sideways turn leaves the vertical position alone.
TEST_F(ToolkitBehaviour, TheWheelScrollsInProportionToItsTurn) {
    struct Turn {
        Point angle;
        Point pixels;
    };
    struct Case {
        const char* what;
        std::vector<Turn> turns;
        int moved;  // down is positive
    };
    constexpr int kLine = CContainerUI::kLineStep;
    const Case cases[] = {
        {"a notch down", {{{0, -120}, {}}}, kLine},
        {"a notch up", {{{0, 120}, {}}}, -kLine},
        {"three notches in one event", {{{0, -360}, {}}}, 3 * kLine},
        {"half a notch", {{{0, -60}, {}}}, 0},
        {"two halves", {{{0, -60}, {}}, {{0, -60}, {}}}, kLine},
        {"eight eighths of two notches", std::vector<Turn>(8, Turn{{0, -30}, {}}), 2 * kLine},
        {"half down, half up", {{{0, -60}, {}}, {{0, 60}, {}}}, 0},
        {"one pixel down", {{{0, 0}, {0, -1}}}, 1},
        {"ten pixels up", {{{0, 0}, {0, 10}}}, -10},
        {"pixels rather than the turn", {{{0, -120}, {0, -3}}}, 3},
        {"sideways", {{{-120, 0}, {}}, {{0, 0}, {-7, 0}}}, 0},
    };
    CListUI* list = FilledList(40);
    ASSERT_GT(list->GetScrollRange(), 200);
    for (const Case& entry : cases) {
        list->GetList()->SetScrollPos(100);
        for (const Turn& turn : entry.turns) window_.SimulateWheel(Centre(list->GetList()), turn.angle, turn.pixels);
        EXPECT_EQ(list->GetScrollPos() - 100, entry.moved) << entry.what;
        // What is short of a notch does not carry over into the next case.
        window_.SimulateWheel(Centre(list->GetList()), {0, 0}, {0, 1});
    }
}

TEST_F(ToolkitBehaviour, ContainerRowsLineUpWithTheHeader) {
    auto* list = window_.FindControl<CListUI>("list");
    auto* row = new CListContainerElementUI();
    row->SetFixedHeight(24);
    for (const char* text : {"a", "b"}) {
        auto* cell = new CLabelUI();
        cell->SetText(text);
        row->Add(cell);
    }
    list->Add(row);
    window_.Layout();
    for (int column = 0; column < 2; ++column) {
        EXPECT_EQ(row->GetItemAt(column)->GetPos().left, list->GetHeader()->GetItemAt(column)->GetPos().left);
        EXPECT_EQ(row->GetItemAt(column)->GetPos().right, list->GetHeader()->GetItemAt(column)->GetPos().right);
    }
    // A click on a cell selects its row.
    window_.SimulateClick(Centre(row->GetItemAt(1)));
    EXPECT_EQ(list->GetCurSel(), 0);
}

// A row chosen by the program rather than by a click (a preselection)
// takes the keys once the user clicks it, whether the click lands on the
// row itself or on one of its cells.
TEST_F(ToolkitBehaviour, AClickOnTheSelectedRowHandsItTheKeys) {
    struct Case {
        const char* what;
        std::function<CControlUI*()> makeRow;
    };
    const Case cases[] = {
        {"label rows", [] { return new CListLabelElementUI(); }},
        {"rows of cells",
         [] {
             auto* row = new CListContainerElementUI();
             auto* cell = new CLabelUI();
             cell->SetText("cell");
             row->Add(cell);
             return row;
         }},
    };
    auto* list = window_.FindControl<CListUI>("list");
    for (const Case& entry : cases) {
        list->RemoveAll();
        for (int index = 0; index < 3; ++index) {
            CControlUI* row = entry.makeRow();
            row->SetFixedHeight(20);
            list->Add(row);
        }
        window_.Layout();
        ASSERT_TRUE(list->SelectItem(1, false)) << entry.what;
        // Near the row's left end: on the row's first cell where it has cells.
        const Rect& row = list->GetItemAt(1)->GetPos();
        window_.SimulateClick({row.left + 10, (row.top + row.bottom) / 2});
        window_.SimulateKey(VK_DOWN);
        EXPECT_EQ(list->GetCurSel(), 2) << entry.what;
    }
}

TEST(ToolkitTree, NodesExpandCollapseAndCheckTheirChildren) {
    TestWindow window(R"(<Window size="300,300"><TreeView name="tree" visiblecheckbtn="true">
        <TreeNode name="a" text="A"><TreeNode name="a1" text="A1"><TreeNode name="a11" text="A11"/></TreeNode>
          <TreeNode name="a2" text="A2"/></TreeNode>
        <TreeNode name="b" text="B"/></TreeView></Window>)");
    ASSERT_TRUE(window.CreateAndLayOut());
    auto* tree = window.FindControl<CTreeViewUI>("tree");
    const auto order = [tree] {
        std::string names;
        for (int index = 0; index < tree->GetCount(); ++index) {
            if (tree->GetItemAt(index)->IsVisible()) names += tree->GetItemAt(index)->GetName() + " ";
        }
        return names;
    };
    EXPECT_EQ(order(), "a a1 a11 a2 b ");
    auto* a = window.FindControl<CTreeNodeUI>("a");
    auto* a1 = window.FindControl<CTreeNodeUI>("a1");
    EXPECT_EQ(window.FindControl<CTreeNodeUI>("a11")->GetTreeLevel(), 2);
    // Collapsing a1 and then a hides all below a; expanding a shows a1 and
    // a2 again, while a11 stays hidden under the collapsed a1.
    a1->GetFolderButton()->Selected(false);
    a->GetFolderButton()->Selected(false);
    EXPECT_EQ(order(), "a b ");
    a->GetFolderButton()->Selected(true);
    EXPECT_EQ(order(), "a a1 a2 b ");
    // A child added under a node that has children goes after its last descendant.
    auto* a3 = new CTreeNodeUI();
    a3->SetName("a3");
    a->AddChildNode(a3);
    a1->GetFolderButton()->Selected(true);
    EXPECT_EQ(order(), "a a1 a11 a2 a3 b ");
    // Checking a node checks its descendants.
    a->GetCheckBox()->Selected(true);
    for (const char* name : {"a1", "a11", "a2", "a3"}) {
        EXPECT_TRUE(window.FindControl<CTreeNodeUI>(name)->IsCheckBoxSelected()) << name;
    }
    EXPECT_FALSE(window.FindControl<CTreeNodeUI>("b")->IsCheckBoxSelected());
    // Removing a node removes its rows and its children's.
    tree->Remove(a1);
    EXPECT_EQ(order(), "a a2 a3 b ");
    EXPECT_EQ(a->GetCountChild(), 2);
    // Node texts are item texts.
    a->SetText("Renamed");
    EXPECT_EQ(a->GetItemButton()->GetText(), "Renamed");
}

TEST(ToolkitRichEdit, KeepsParagraphsAlignmentsAndPictures) {
    CRichEditUI edit;
    edit.AppendText("Folder has no preview", CRichEditUI::Alignment::Center, 1005);
    edit.AppendText("line two", CRichEditUI::Alignment::Left);
    EXPECT_EQ(edit.GetParagraphCount(), 2);
    EXPECT_EQ(edit.GetParagraphText(0), "Folder has no preview");
    EXPECT_EQ(edit.GetParagraphAlignment(0), CRichEditUI::Alignment::Center);
    EXPECT_EQ(edit.GetParagraphAlignment(1), CRichEditUI::Alignment::Left);
    // Not a picture: nothing drawn, nothing added.
    EXPECT_EQ(edit.AppendPicture("/nonexistent.jpg"), (Size{0, 0}));
    EXPECT_EQ(edit.GetPictureCount(), 0);
    edit.Clear();
    EXPECT_EQ(edit.GetParagraphCount(), 0);
}

// A picture file of the case's making in the folder; its path.
QString WritePicture(const QTemporaryDir& folder, const char* name, const QByteArray& bytes) {
    const QString path = folder.filePath(QString::fromLatin1(name));
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    return path;
}

QByteArray Encoded(int width, int height, const char* format) {
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    EXPECT_TRUE(image.save(&buffer, format));
    return bytes;
}

// A JPEG whose frame header is gone: its data cannot be decoded.
QByteArray DamagedJpeg() {
    QByteArray bytes = Encoded(64, 48, "JPEG");
    const qsizetype frame = bytes.indexOf(QByteArray("\xFF\xC0", 2));
    EXPECT_GT(frame, 0);
    bytes.replace(frame, 2, QByteArray(2, '\0'));
    return bytes;
}

// The header of a BMP of 30,000 x 30,000 pixels (3.6 GB decoded), with no
// pixels behind it.
QByteArray HugeBmpHeader() {
    QByteArray bytes(54, '\0');
    const auto put = [&bytes](int offset, std::uint32_t value, int size) {
        for (int index = 0; index < size; ++index) bytes[offset + index] = static_cast<char>(value >> (8 * index));
    };
    bytes[0] = 'B';
    bytes[1] = 'M';
    put(2, 54, 4);        // file size as the header says
    put(10, 54, 4);       // pixels' offset
    put(14, 40, 4);       // info header size
    put(18, 30000, 4);    // width
    put(22, 30000, 4);    // height
    put(26, 1, 2);        // planes
    put(28, 32, 2);       // bits per pixel
    return bytes;
}

TEST(ToolkitRichEdit, DrawsPicturesShrunkToFitAndRefusesWhatCannotBeDrawn) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    CRichEditUI edit;
    edit.SetPos({0, 0, 160, 300});
    // Room: the control less the view's margins and a scroll bar.
    ASSERT_EQ(edit.PictureRoom(), (Size{136, 276}));
    const struct {
        const char* name;
        QByteArray bytes;
        Size drawn;
    } cases[] = {
        {"small.png", Encoded(40, 30, "PNG"), {40, 30}},
        {"wide.png", Encoded(400, 200, "PNG"), {136, 68}},
        {"tall.png", Encoded(100, 1000, "PNG"), {27, 276}},
        {"line.png", Encoded(3, 1, "PNG"), {3, 1}},
        {"dot.png", Encoded(2, 2, "PNG"), {0, 0}},
        // The bytes decide, not the name.
        {"photo.png", Encoded(50, 20, "JPEG"), {50, 20}},
        {"damaged.jpg", DamagedJpeg(), {0, 0}},
        {"huge.bmp", HugeBmpHeader(), {0, 0}},
        {"empty.jpg", QByteArray(), {0, 0}},
    };
    for (const auto& c : cases) {
        const int before = edit.GetPictureCount();
        const QString path = WritePicture(folder, c.name, c.bytes);
        EXPECT_EQ(edit.AppendPicture(path.toStdString()), c.drawn) << c.name;
        EXPECT_EQ(edit.GetPictureCount(), before + (c.drawn.cx > 0 ? 1 : 0)) << c.name;
    }
    // Every drawn picture stands centred in its own paragraph.
    for (int index = 0; index < edit.GetParagraphCount(); ++index)
        EXPECT_EQ(edit.GetParagraphAlignment(index), CRichEditUI::Alignment::Center) << index;
}

}  // namespace
}  // namespace korvane::toolkit
