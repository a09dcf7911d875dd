#include <gtest/gtest.h>

#include <algorithm>
#include <thread>

#include "toolkit_test_window.h"
#include "ui/toolkit/button.h"

namespace korvane::toolkit {
namespace {

using test::TestWindow;

const char* const kDialog = R"(<Window size="300,200" caption="0,0,0,40" sizebox="4,4,4,4">
  <VerticalLayout name="root">
    <HorizontalLayout name="captionbar" height="40">
      <Label name="title" text="Title"/>
      <Button name="closebtn" width="30"/>
    </HorizontalLayout>
    <Button name="nested" height="30"/>
    <Control/>
  </VerticalLayout>
</Window>)";

TEST(ToolkitWindow, ModalLoopsReturnTheCloseResultAndNest) {
    TestWindow outer(kDialog);
    ASSERT_TRUE(outer.Create(nullptr, "outer"));
    std::vector<std::string> order;
    int innerResult = 0;
    // The outer window opens an inner modal window from its "windowinit";
    // the observer closes whichever modal window starts, inner first.
    outer.onNotify = [&](TNotifyUI& msg) {
        if (msg.sType != "windowinit") return;
        order.push_back("outer init");
        TestWindow inner(kDialog);
        ASSERT_TRUE(inner.Create(&outer, "inner"));
        innerResult = inner.ShowModal();
        order.push_back("inner returned");
        outer.Close(3);
    };
    WindowImplBase::ScopedModalObserver observer([&](WindowImplBase& window) {
        order.push_back(&window == &outer ? "outer loop" : "inner loop");
        if (&window != &outer) window.Close(7);
    });
    EXPECT_EQ(outer.ShowModal(), 3);
    EXPECT_EQ(innerResult, 7);
    // The outer loop starts only after "windowinit", whose inner window has
    // run and returned by then.
    EXPECT_EQ(order, (std::vector<std::string>{"outer init", "inner loop", "inner returned", "outer loop"}));
    EXPECT_EQ(outer.finalMessages, 1);
    EXPECT_FALSE(outer.IsCreated());
}

TEST(ToolkitWindow, ClosingFromAWorkerEndsTheModalRun) {
    TestWindow window(kDialog);
    ASSERT_TRUE(window.Create(nullptr, "t"));
    std::thread worker;
    window.onNotify = [&](TNotifyUI& msg) {
        if (msg.sType == "windowinit") worker = std::thread([&window] { window.Close(1); });
    };
    EXPECT_EQ(window.ShowModal(), 1);
    worker.join();
}

TEST(ToolkitWindow, TheCaptionMovesTheWindowExceptOverButtons) {
    TestWindow window(kDialog);
    ASSERT_TRUE(window.CreateAndLayOut(300, 200));
    window.MoveWindow(100, 100);
    // Dragging the title moves the window.
    window.SimulateDrag({50, 20}, {80, 45});
    EXPECT_EQ(window.GetWindowRect(), (Rect{130, 125, 430, 325}));
    // Dragging from the close button neither moves it nor clicks.
    window.SimulateDrag({285, 20}, {200, 100});
    EXPECT_EQ(window.GetWindowRect(), (Rect{130, 125, 430, 325}));
    EXPECT_TRUE(std::find(window.notifications.begin(), window.notifications.end(), "click closebtn") ==
                window.notifications.end());

    using HitTest = WindowImplBase::HitTest;
    struct Case {
        Point point;
        HitTest expected;
    };
    const Case cases[] = {
        {{50, 20}, HitTest::Caption},        // over the title label
        {{285, 20}, HitTest::Client},        // over the close button
        {{50, 100}, HitTest::Client},        // below the caption band
        {{1, 100}, HitTest::Left},           // in the sizing border
        {{150, 1}, HitTest::Top},
        {{299, 199}, HitTest::BottomRight},
    };
    for (const Case& entry : cases) {
        EXPECT_EQ(window.HitTestAt(entry.point), entry.expected) << entry.point.x << "," << entry.point.y;
    }
}

}  // namespace
}  // namespace korvane::toolkit
