#include <gtest/gtest.h>

#include "controls_test_window.h"
#include "ui/controls/shadow_picture.h"
#include "ui/controls/wnd_shadow.h"

namespace korvane::ui {
namespace {

using toolkit::Picture;
using toolkit::RowSpan;

std::vector<RowSpan> Rectangle(int width, int height) {
    return std::vector<RowSpan>(height, RowSpan{0, width});
}

// The alpha of the picture at a point given in the window's coordinates.
int AlphaAt(const Picture& picture, const ShadowLook& look, int x, int y) {
    const int px = x - (look.offsetX - look.size);
    const int py = y - (look.offsetY - look.size);
    if (px < 0 || py < 0 || px >= picture.width || py >= picture.height) return -1;
    return static_cast<int>(picture.pixels[static_cast<std::size_t>(py * picture.width + px)] >>
                            24);
}

TEST(ShadowPicture, TheShapeFallsOffAroundTheWindow) {
    // The main window's look: size 4, sharpness 5, darkness 150, no offset.
    const ShadowLook look{150, 5, 4, 0, 0, 0xFF2D2D2D};
    const Picture picture = MakeShadowPicture(Rectangle(40, 30), 40, look);
    ASSERT_EQ(picture.width, 48);
    ASSERT_EQ(picture.height, 38);
    ASSERT_EQ(picture.pixels.size(), 48u * 38u);
    // The shape shrinks by one pixel; the kernel of radius 5 falls off as
    // (1 - r / 6) x 150 from its outline, one pixel inside the window.
    const struct {
        int x, y, alpha;
    } points[] = {
        {-1, 15, 100},                 // 2 pixels from the outline
        {-2, 15, 75},  {-4, 15, 25},   // the last pixel of the shadow
        {40, 15, 100},                 // the right edge likewise
        {43, 15, 25},  {20, -1, 100},  // above and below
        {20, 33, 25},  {-1, -1, 79},   // diagonally off the corner: 2.83 pixels
        {-4, -4, 0},                   // beyond the kernel's reach
        {0, 0, 0},                     // under the window: clear
        {20, 15, 0},
    };
    for (const auto& point : points) {
        EXPECT_EQ(AlphaAt(picture, look, point.x, point.y), point.alpha)
            << point.x << "," << point.y;
    }
    // Colours are premultiplied: 45 x 100 / 255 = 17.
    EXPECT_EQ(picture.pixels[static_cast<std::size_t>(19 * 48 + 3)], 0x64111111u);
}

TEST(ShadowPicture, ALargerSizeKeepsAFlatCoreAndOffsetsMoveTheShadow) {
    // Size above sharpness: no shrinking, full darkness within size -
    // sharpness of the outline, then a fall-off over sharpness + 1.
    const ShadowLook wide{120, 2, 6, 0, 0, 0xFF000000};
    const Picture picture = MakeShadowPicture(Rectangle(30, 20), 30, wide);
    EXPECT_EQ(AlphaAt(picture, wide, -3, 10), 120);
    EXPECT_EQ(AlphaAt(picture, wide, -5, 10), 80);
    EXPECT_EQ(AlphaAt(picture, wide, -6, 10), 40);
    EXPECT_EQ(AlphaAt(picture, wide, 5, 10), 0);

    // The defaults: size 0, offset 5 down and right. The shadow is the
    // window's shape shrunk by 5 and moved by 5, so its flat core stays
    // under the window and only its fall-off shows, to the right and below.
    const ShadowLook defaults;
    const Picture moved = MakeShadowPicture(Rectangle(30, 20), 30, defaults);
    EXPECT_EQ(moved.width, 30);
    EXPECT_EQ(moved.height, 20);
    const struct {
        int x, y, alpha;
    } points[] = {
        {30, 15, 125},  // a pixel off the core's right end
        {32, 22, 44},   // off its corner, 4.24 pixels
        {34, 10, 25},   // the last pixel of the fall-off
        {34, 22, 0},    // beyond the kernel's reach
        {29, 19, 0},    // covered by the window
        {35, 10, -1},   // outside the picture
        {4, 10, -1},
    };
    for (const auto& point : points) {
        EXPECT_EQ(AlphaAt(moved, defaults, point.x, point.y), point.alpha)
            << point.x << "," << point.y;
    }
}

TEST(ShadowPicture, RoundCornersLetTheShadowShowThrough) {
    std::vector<RowSpan> spans = Rectangle(40, 30);
    spans[0] = {3, 37};
    spans[1] = {1, 39};
    spans[28] = {1, 39};
    spans[29] = {3, 37};
    const ShadowLook look{150, 5, 4, 0, 0, 0xFF000000};
    const Picture picture = MakeShadowPicture(spans, 40, look);
    EXPECT_GT(AlphaAt(picture, look, 0, 0), 0);
    EXPECT_EQ(AlphaAt(picture, look, 3, 0), 0);
    EXPECT_GT(AlphaAt(picture, look, 39, 29), 0);
    // Empty shapes give an empty picture of the right size.
    const Picture none = MakeShadowPicture({}, 0, look);
    EXPECT_EQ(none.width, 8);
    EXPECT_EQ(none.height, 8);
}

class ShadowedWindow : public ::testing::Test {
protected:
    ShadowedWindow()
        : window_(R"(<Window size="300,200" roundcorner="6,6">
  <HorizontalLayout>
    <Button name="left" width="150"/>
    <Button name="right"/>
  </HorizontalLayout>
</Window>)") {}
    void SetUp() override {
        ASSERT_TRUE(window_.CreateAndLayOut(300, 200)) << window_.GetLastError();
    }
    test::ControlsWindow window_;
};

TEST_F(ShadowedWindow, TheShadowLivesInAMarginThatLeavesTheWindowWhereItIs) {
    ASSERT_TRUE(toolkit::WindowImplBase::TranslucentWindowsAvailable())
        << "offscreen drawing is translucent";
    window_.MoveWindow(100, 80);
    const toolkit::Rect before = window_.GetWindowRect();
    CWndShadow shadow;
    ASSERT_TRUE(shadow.Create(&window_));
    EXPECT_FALSE(shadow.Create(&window_));
    ASSERT_TRUE(shadow.SetSize(4) && shadow.SetSharpness(5) && shadow.SetPosition(0, 0));
    EXPECT_EQ(window_.GetOuterMargin(), (toolkit::Rect{4, 4, 4, 4}));
    EXPECT_EQ(window_.GetWindowRect(), before);
    EXPECT_EQ(window_.GetClientSize(), (toolkit::Size{300, 200}));
    EXPECT_EQ(window_.ClientToScreen({0, 0}), (toolkit::Point{100, 80}));
    const Picture& picture = window_.GetOuterPicture();
    EXPECT_EQ(picture.width, 308);
    EXPECT_EQ(picture.height, 208);
    // The round corner's cut-off shows shadow.
    EXPECT_GT(picture.pixels[4 * 308 + 4] >> 24, 0u);

    // Mouse positions are still the window's own.
    window_.ClickControl("right");
    window_.ClickControl("left");
    EXPECT_EQ(window_.Seen("click"), (std::vector<std::string>{"right", "left"}));

    // A new size of the shown window brings a new shadow; a setter redraws
    // at once. What shows of the shadow is 2 pixels off its shrunk shape at
    // most: 2/3 of the darkness.
    window_.ShowWindow(true, false);
    window_.ResizeClient(320, 240);
    EXPECT_EQ(window_.GetOuterPicture().width, 328);
    EXPECT_EQ(window_.GetOuterPicture().height, 248);
    const auto darkest = [this] {
        std::uint32_t alpha = 0;
        for (const std::uint32_t pixel : window_.GetOuterPicture().pixels)
            alpha = std::max(alpha, pixel >> 24);
        return alpha;
    };
    EXPECT_EQ(darkest(), 100u);
    ASSERT_TRUE(shadow.SetDarkness(210));
    EXPECT_EQ(darkest(), 140u);
    // An offset shadow needs more room on its side only.
    ASSERT_TRUE(shadow.SetPosition(3, 2));
    EXPECT_EQ(window_.GetOuterMargin(), (toolkit::Rect{1, 2, 7, 6}));
    EXPECT_EQ(window_.GetWindowRect().left, before.left);

    // A maximised window has no margin: all of its system window is the
    // window (offscreen, maximising keeps the size; a desktop makes it
    // fill the screen). Restored, it has its shadow again.
    window_.SendMessage(toolkit::WM_SYSCOMMAND, toolkit::SC_MAXIMIZE);
    ASSERT_TRUE(toolkit::PumpMessagesUntil([this] { return window_.IsMaximized(); }, 5000));
    EXPECT_EQ(window_.GetClientSize(), (toolkit::Size{328, 248}));
    window_.SendMessage(toolkit::WM_SYSCOMMAND, toolkit::SC_RESTORE);
    ASSERT_TRUE(toolkit::PumpMessagesUntil([this] { return !window_.IsMaximized(); }, 5000));
    EXPECT_EQ(window_.GetClientSize(), (toolkit::Size{320, 240}));
    EXPECT_EQ(window_.GetOuterPicture().width, 328);
    EXPECT_EQ(window_.GetWindowRect().left, before.left);
}

TEST(WndShadow, SettersRefuseValuesOutOfRange) {
    CWndShadow shadow;
    const struct {
        bool accepted;
        bool (*set)(CWndShadow&);
    } cases[] = {
        {true, [](CWndShadow& s) { return s.SetLook(kSoftShadow); }},
        {false, [](CWndShadow& s) { return s.SetLook({.darkness = 256}); }},
        {false, [](CWndShadow& s) { return s.SetLook({.offsetX = -21}); }},
        {true, [](CWndShadow& s) { return s.SetSize(20); }},
        {false, [](CWndShadow& s) { return s.SetSize(21); }},
        {false, [](CWndShadow& s) { return s.SetSize(-1); }},
        {true, [](CWndShadow& s) { return s.SetSharpness(0); }},
        {false, [](CWndShadow& s) { return s.SetSharpness(21); }},
        {true, [](CWndShadow& s) { return s.SetDarkness(255); }},
        {false, [](CWndShadow& s) { return s.SetDarkness(256); }},
        {true, [](CWndShadow& s) { return s.SetPosition(-20, 20); }},
        {false, [](CWndShadow& s) { return s.SetPosition(0, 21); }},
    };
    for (const auto& each : cases) EXPECT_EQ(each.set(shadow), each.accepted);
    EXPECT_EQ(shadow.GetLook().size, 20);
    EXPECT_EQ(shadow.GetLook().sharpness, 0);
    EXPECT_EQ(shadow.GetLook().darkness, 255);
    EXPECT_EQ(shadow.GetLook().offsetY, 20);
    EXPECT_FALSE(shadow.Create(nullptr));
}

}  // namespace
}  // namespace korvane::ui
