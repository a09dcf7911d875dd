/*
 * Tests the assist menu window against a small owner window: item texts from the language
 * manager's "MenuWnd" section, the language sub-menu, choosing by mouse or keys, closing on
 * Escape, on deactivation or with the owner, and the placement rule PlaceMenu on its own. The
 * AssistMenu fixture lays out a 400 by 300 owner, then opens an ObservedMenu at {40, 60}. The menu
 * counts its final messages into closed_ and records the names of clicked items in clicked_. If a
 * test left the menu open, TearDown closes it and pumps messages until the count rises. Sub-menus
 * take their elements from the parent item while open and hand them back when closed, and several
 * tests check that hand-over.
 */
#include <gtest/gtest.h>

#include "controls_test_window.h"
#include "ui/controls/assist_menu_wnd.h"
#include "ui/controls/menu_placement.h"
#include "ui/languages/language_manager.h"
#include "ui/toolkit/label.h"

namespace korvane::ui {
namespace {

using toolkit::PumpMessagesUntil;

// The assist menu, counting how often it closed.
class ObservedMenu : public CAssistMenuWnd {
public:
    // Holds a reference to a counter owned by the caller, so the counter must live until the
    // window's final message.
    explicit ObservedMenu(int& closed) : closed_(closed) {}

protected:
    // Raises the count before delegating to the base, so a test pumping messages sees the close as
    // soon as the final message is handled.
    void OnFinalMessage() override {
        ++closed_;
        CAssistMenuWnd::OnFinalMessage();
    }

private:
    // A reference rather than a copy, so the fixture's or the test's own int is the one that
    // changes.
    int& closed_;
};

class AssistMenu : public ::testing::Test {
protected:
    AssistMenu() : owner_(R"(<Window size="400,300"><VerticalLayout/></Window>)") {}
    void SetUp() override {
        // The owner must exist before the menu, because Init takes it as the menu's owner.
        ASSERT_TRUE(owner_.CreateAndLayOut(400, 300)) << owner_.GetLastError();
        menu_ = new ObservedMenu(closed_);
        ASSERT_TRUE(menu_->Init(&owner_, CAssistMenuWnd::kLayout, {40, 60}))
            << menu_->GetLastError();
        // Every chosen item, including one from a sub-menu, reaches this handler with the chosen
        // element as pSender.
        menu_->OnItemClick += [this](toolkit::TNotifyUI& msg) {
            clicked_.push_back(msg.pSender->GetName());
            return true;
        };
        // Lays out the menu so item positions are valid before the tests take their centres.
        menu_->Layout();
    }
    void TearDown() override {
        // A count above zero means the test already closed the menu, and closing it twice is not
        // attempted.
        if (closed_ == 0) {
            menu_->CloseMenu();
            PumpMessagesUntil([this] { return closed_ > 0; }, 5000);
        }
    }
    // True only if the final message arrives within the limit of 5000 passed to the pump.
    bool WaitUntilClosed() {
        return PumpMessagesUntil([this] { return closed_ > 0; }, 5000);
    }
    CMenuElementUI* Item(const std::string& name) {
        return menu_->FindControl<CMenuElementUI>(name);
    }
    // Lays out first so the centre is taken from current positions; it takes any menu window, so
    // sub-menus can be hovered as well.
    void Hover(CMenuWnd* window, toolkit::CControlUI* control) {
        window->Layout();
        window->SimulateMouseMove(test::Centre(control));
    }

    test::ControlsWindow owner_;
    ObservedMenu* menu_ = nullptr;
    int closed_ = 0;
    std::vector<std::string> clicked_;
};

TEST_F(AssistMenu, ItemsTakeTheirTextsAndTheLanguagesFormASubMenu) {
    LanguageManager& languages = LanguageManager::Instance();
    SectionMap& texts = languages.GetSection("MenuWnd");
    for (const char* name : {"item_help", "item_language", "item_support", "item_exit"}) {
        ASSERT_NE(Item(name), nullptr) << name;
        EXPECT_EQ(Item(name)->GetText(), texts[name]) << name;
        EXPECT_FALSE(Item(name)->GetText().empty()) << name;
    }
    EXPECT_EQ(menu_->GetMenu()->GetName(), "menu_assist");
    int separators = 0;
    for (int index = 0; index < menu_->GetMenu()->GetCount(); ++index) {
        auto* element = toolkit::As<CMenuElementUI>(menu_->GetMenu()->GetItemAt(index));
        ASSERT_NE(element, nullptr);
        if (element->IsSeparator()) ++separators;
    }
    // The two separators are elements too, flagged by IsSeparator, and they are counted among the
    // menu's items.
    EXPECT_EQ(separators, 2);

    const std::vector<CMenuElementUI*> items = Item("item_language")->GetSubItems();
    const auto available = languages.Languages();
    ASSERT_EQ(items.size(), available.size());
    ASSERT_GE(items.size(), 2u);
    for (std::size_t index = 0; index < items.size(); ++index) {
        EXPECT_EQ(items[index]->GetName(), available[index].key);
        EXPECT_EQ(items[index]->GetText(), available[index].displayName);
        // While held by their parent item, the language elements stay hidden.
        EXPECT_FALSE(items[index]->IsOwnVisible());
        EXPECT_EQ(items[index]->GetParentItem(), Item("item_language"));
        // Only the language in use carries the mark.
        const bool current = available[index].key == languages.CurrentLanguage();
        // The current language holds exactly one child, its mark image; every other language holds
        // none.
        ASSERT_EQ(items[index]->GetCount(), current ? 1 : 0) << available[index].key;
        if (current) {
            EXPECT_NE(items[index]->GetItemAt(0)->GetBkImage().find("point.png"),
                      std::string::npos);
        }
    }
    // The window fits its items: four of 28 pixels, two separators of 9
    // and the inset of 5 above and below; at least as wide as the layout.
    EXPECT_EQ(menu_->GetClientSize().cy, 4 * 28 + 2 * 9 + 2 * 5);
    // The width has a floor of 190 from the layout and must exceed what the language item needs
    // for its text.
    EXPECT_GE(menu_->GetClientSize().cx, 190);
    EXPECT_GT(menu_->GetClientSize().cx, Item("item_language")->NeededWidth());
}

TEST_F(AssistMenu, TheLanguageSubMenuOpensBesideItsItemAndGivesItsElementsBack) {
    CMenuElementUI* languageItem = Item("item_language");
    const std::size_t count = languageItem->GetSubItems().size();
    Hover(menu_, languageItem);
    CMenuWnd* sub = menu_->GetSubMenu();
    ASSERT_NE(sub, nullptr);
    // Opening moves every element into the sub-menu, so the parent item is left with none until it
    // closes.
    EXPECT_EQ(sub->GetMenu()->GetCount(), static_cast<int>(count));
    EXPECT_TRUE(languageItem->GetSubItems().empty());
    // Shown elements become visible; the sub-menu's left edge sits 2 pixels left of the item's
    // right edge, so the two windows overlap.
    EXPECT_TRUE(sub->GetMenu()->GetItemAt(0)->IsOwnVisible());
    EXPECT_EQ(sub->GetWindowRect().left,
              menu_->ClientToScreen({languageItem->GetPos().right - 2, 0}).x);

    // Hovering the sub-menu keeps it; another item closes it.
    Hover(sub, sub->GetMenu()->GetItemAt(1));
    // Moving onto the sub-menu's own item leaves it open.
    EXPECT_EQ(menu_->GetSubMenu(), sub);
    Hover(menu_, Item("item_help"));
    // Hovering another item of the parent closes the sub-menu and returns its elements, hidden and
    // unselected.
    EXPECT_EQ(menu_->GetSubMenu(), nullptr);
    const std::vector<CMenuElementUI*> back = languageItem->GetSubItems();
    ASSERT_EQ(back.size(), count);
    for (const CMenuElementUI* element : back) {
        EXPECT_FALSE(element->IsOwnVisible());
        EXPECT_FALSE(element->IsSelected());
    }
    // And it opens again.
    Hover(menu_, languageItem);
    ASSERT_NE(menu_->GetSubMenu(), nullptr);
    EXPECT_EQ(menu_->GetSubMenu()->GetMenu()->GetCount(), static_cast<int>(count));
    // Hovering alone never closes the main menu.
    EXPECT_EQ(closed_, 0);
}

TEST_F(AssistMenu, ClickingALanguageReportsItAndClosesTheMenu) {
    // The item of a sub-menu only opens it.
    menu_->SimulateClick(test::Centre(Item("item_language")));
    CMenuWnd* sub = menu_->GetSubMenu();
    ASSERT_NE(sub, nullptr);
    EXPECT_TRUE(clicked_.empty());

    // Chooses the second language, so at least two must exist, as the first test asserts.
    CMenuElementUI* chosen = toolkit::As<CMenuElementUI>(sub->GetMenu()->GetItemAt(1));
    std::string parent;
    // A second handler is added beside the fixture's; both run, since clicked_ still receives the
    // name.
    menu_->OnItemClick += [&parent](toolkit::TNotifyUI& msg) {
        parent = toolkit::As<CMenuElementUI>(msg.pSender)->GetParentItem()->GetName();
        return true;
    };
    // The sub-menu is laid out before clicking so that Centre reads valid positions.
    sub->Layout();
    sub->SimulateClick(test::Centre(chosen));
    // A click in the sub-menu is reported through the main menu's OnItemClick, with the language
    // key as the element's name.
    EXPECT_EQ(clicked_, std::vector<std::string>{LanguageManager::Instance().Languages()[1].key});
    EXPECT_EQ(parent, "item_language");
    EXPECT_TRUE(WaitUntilClosed());
    // Choosing closes the whole menu exactly once.
    EXPECT_EQ(closed_, 1);
}

TEST_F(AssistMenu, ItemsAreChosenByMouseOrKeys) {
    // A click on an item without a sub-menu reports it and closes the menu, which sets closed_ to
    // 1.
    menu_->SimulateClick(test::Centre(Item("item_exit")));
    EXPECT_EQ(clicked_, std::vector<std::string>{"item_exit"});
    EXPECT_TRUE(WaitUntilClosed());

    // Down moves over the separators; Right enters the sub-menu; Enter
    // chooses.
    int closedAgain = 0;
    // A second menu gets its own counter; because closed_ is already 1, TearDown leaves this one
    // alone, so the test waits for it itself.
    menu_ = new ObservedMenu(closedAgain);
    ASSERT_TRUE(menu_->Init(&owner_, CAssistMenuWnd::kLayout, {40, 60}));
    menu_->OnItemClick += [this](toolkit::TNotifyUI& msg) {
        clicked_.push_back(msg.pSender->GetName());
        return true;
    };
    // Two presses of Down land on item_language, with separators skipped.
    menu_->SimulateKey(toolkit::VK_DOWN);
    menu_->SimulateKey(toolkit::VK_DOWN);
    EXPECT_EQ(menu_->GetMenu()->GetItemAt(menu_->GetMenu()->GetCurSel()), Item("item_language"));
    // Selecting the language item by keys opens its sub-menu, just as hovering does.
    ASSERT_NE(menu_->GetSubMenu(), nullptr);
    // Right moves the selection into the sub-menu, onto its first entry, which Return then
    // chooses, giving Languages()[0].
    menu_->SimulateKey(toolkit::VK_RIGHT);
    menu_->SimulateKey(toolkit::VK_RETURN);
    // The first entry is item_exit from the earlier click.
    ASSERT_EQ(clicked_.size(), 2u);
    EXPECT_EQ(clicked_[1], LanguageManager::Instance().Languages()[0].key);
    EXPECT_TRUE(PumpMessagesUntil([&] { return closedAgain > 0; }, 5000));
}

// The first Escape closes only the sub-menu and leaves closed_ at 0; the second Escape closes the
// menu without reporting an item.
TEST_F(AssistMenu, EscapeClosesTheSubMenuThenTheMenu) {
    Hover(menu_, Item("item_language"));
    ASSERT_NE(menu_->GetSubMenu(), nullptr);
    menu_->SimulateKey(toolkit::VK_ESCAPE);
    EXPECT_EQ(menu_->GetSubMenu(), nullptr);
    EXPECT_EQ(closed_, 0);
    menu_->SimulateKey(toolkit::VK_ESCAPE);
    EXPECT_TRUE(WaitUntilClosed());
    EXPECT_TRUE(clicked_.empty());
}

TEST_F(AssistMenu, ClosesWhenAnotherWindowBecomesActive) {
    Hover(menu_, Item("item_language"));
    // Deactivation closes the menu even while the sub-menu is open.
    menu_->SendMessage(toolkit::WM_ACTIVATE, toolkit::WA_INACTIVE);
    EXPECT_TRUE(WaitUntilClosed());
    EXPECT_TRUE(clicked_.empty());
}

// Rules traced through the table, which uses an area of 500 by 400 and a size of 190 by 150. The
// menu opens at the anchor's right edge unless 190 more pixels pass 500, and then it ends at the
// anchor's left edge: 400 gives 210 to 400. The menu drops from the anchor's top unless it passes
// 400, and then it ends at the anchor's bottom: 300 gives 150 to 300. With preferLeft, a left side
// that would fall below 0 turns the menu right. With no room on either side, the menu is pushed in
// to end at 500.
TEST(MenuPlacement, StaysInsideTheAreaOpeningLeftAndUpWhereItMust) {
    using toolkit::Rect;
    const Rect area{0, 0, 500, 400};
    const toolkit::Size size{190, 150};
    struct Case {
        const char* what;
        Rect anchor;
        bool preferLeft;
        Rect expected;
        bool left;
    };
    const Case cases[] = {
        {"room on the right and below", {40, 60, 40, 60}, false, {40, 60, 230, 210}, false},
        {"too near the right edge", {400, 60, 400, 60}, false, {210, 60, 400, 210}, true},
        {"too near the bottom", {40, 300, 40, 300}, false, {40, 150, 230, 300}, false},
        {"a sub-menu beside its item", {100, 80, 290, 108}, false, {290, 80, 480, 230}, false},
        {"a sub-menu with no room on the right", {250, 80, 450, 108}, false, {60, 80, 250, 230}, true},
        {"a sub-menu of a menu that went left", {250, 80, 280, 108}, true, {60, 80, 250, 230}, true},
        {"going left without room there", {100, 80, 120, 108}, true, {120, 80, 310, 230}, false},
        {"no room either side: moved inside", {150, 390, 320, 398}, false, {310, 248, 500, 398}, false},
    };
    for (const Case& c : cases) {
        const MenuPlacement placement = PlaceMenu(c.anchor, size, area, c.preferLeft);
        EXPECT_EQ(placement.rect, c.expected) << c.what;
        EXPECT_EQ(placement.left, c.left) << c.what;
        // Containment check: a rect equal to its intersection with the area lies wholly inside it.
        EXPECT_EQ(placement.rect.Intersect(area), placement.rect) << c.what;
    }
}

TEST(AssistMenuAtTheScreenEdge, OpensInsideTheWorkAreaAndItsSubMenuOpensLeft) {
    test::ControlsWindow owner(R"(<Window size="400,300"><VerticalLayout/></Window>)");
    ASSERT_TRUE(owner.CreateAndLayOut(400, 300)) << owner.GetLastError();
    int closed = 0;
    auto* menu = new ObservedMenu(closed);
    const toolkit::Rect area = toolkit::WindowImplBase::WorkAreaAt({0, 0});
    // The menu opens 20 pixels in from the bottom-right corner of the work area that holds {0, 0},
    // so it must open leftwards and upwards.
    ASSERT_TRUE(menu->Init(&owner, CAssistMenuWnd::kLayout, {area.right - 20, area.bottom - 20}));
    menu->Layout();
    const toolkit::Rect rect = menu->GetWindowRect();
    EXPECT_EQ(rect.Intersect(area), rect);
    EXPECT_EQ(rect.right, area.right - 20) << "opens to the left of the point";
    EXPECT_EQ(rect.bottom, area.bottom - 20) << "opens upwards from the point";
    // Its sub-menus open on the left, and their marks point that way.
    EXPECT_TRUE(menu->GetMenu()->SubMenusOpenLeft());
    auto* languageItem = menu->FindControl<CMenuElementUI>("item_language");
    menu->SimulateMouseMove(test::Centre(languageItem));
    CMenuWnd* sub = menu->GetSubMenu();
    ASSERT_NE(sub, nullptr);
    const toolkit::Rect subRect = sub->GetWindowRect();
    EXPECT_EQ(subRect.Intersect(area), subRect);
    // The sub-menu ends 2 pixels right of the menu's left edge, the mirror of the overlap on the
    // right side.
    EXPECT_EQ(subRect.right, rect.left + 2);
    EXPECT_TRUE(sub->GetMenu()->SubMenusOpenLeft());
    // Outside the fixture, the test closes the menu and waits for the close itself.
    menu->CloseMenu();
    EXPECT_TRUE(PumpMessagesUntil([&] { return closed > 0; }, 5000));
}

TEST_F(AssistMenu, MenusOpenOnTheRightWhereThereIsRoomAndHaveTheProgramsTitle) {
    // At {40, 60} in a 400 by 300 owner there is room on the right, so sub-menus are not flagged
    // to open left.
    EXPECT_FALSE(menu_->GetMenu()->SubMenusOpenLeft());
    EXPECT_EQ(menu_->GetWindowTitle(), toolkit::kProgramName);
}

TEST_F(AssistMenu, ClosesWithItsOwner) {
    Hover(menu_, Item("item_language"));
    // Closing the owner also closes the menu, and the owner receives exactly one final message.
    owner_.Close();
    EXPECT_TRUE(WaitUntilClosed());
    EXPECT_EQ(owner_.finalMessages, 1);
}

}  // namespace
}  // namespace korvane::ui
