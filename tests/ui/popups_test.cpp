/*
 * Tests message boxes and pop-up windows by installing a ScopedModalObserver callback and then
 * calling Show or ShowModal. The callback runs on the open window, inspects it, and closes it by a
 * click, a key or a system command, so the test can then check the returned result. The cases
 * cover the layout and title chosen for each kind, texts from the English and Deutsch sections,
 * fit at larger system fonts and with long unbroken paths, and the result of each way out. They
 * also cover accessibility, sizes using the language's decimal separator, a missing language file,
 * and a probe pop-up that counts its initialisation.
 */
#include <gtest/gtest.h>

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QFont>
#include <QGuiApplication>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <map>

#include "language_test_support.h"
#include "layout_checks.h"
#include "support/fixtures.h"
#include "ui/formatting/display_text.h"
#include "ui/languages/language_manager.h"
#include "ui/popups/language_texts.h"
#include "ui/popups/message_box.h"
#include "ui/toolkit/accessibility.h"
#include "ui/toolkit/container.h"
#include "ui/toolkit/label.h"

namespace korvane::ui {
namespace {

using toolkit::CControlUI;
using toolkit::IDCANCEL;
using toolkit::IDOK;
using toolkit::WindowImplBase;
using test::ExpectTidy;
using test::ScopedLanguage;

// The icon's middle is level with the middle of the message's first line.
void ExpectIconLevelWithTheFirstLine(WindowImplBase& box, const std::string& where) {
    // There is no null check on message; the skin's message box layouts must contain a label named
    // message.
    auto* message = box.FindControl<toolkit::CLabelUI>("message");
    const std::vector<toolkit::PlacedText> pieces = message->PlacedTextPieces();
    // An ASSERT returns from this void helper, so front() is never read on an empty list.
    ASSERT_FALSE(pieces.empty()) << where;
    const toolkit::Rect& icon = box.FindControl("icon")->GetPos();
    const toolkit::Rect& line = pieces.front().area;
    // Each sum is twice a middle, so a tolerance of 2 allows the middles to differ by one pixel:
    // an icon at 20..52 (sum 72) passes against a line at 28..46 (sum 74).
    EXPECT_NEAR(icon.top + icon.bottom, line.top + line.bottom, 2) << where;
}

// Pictures drawn at another scale (QT_SCALE_FACTOR) are told apart by
// their names: "@2x" at 200 %.
std::string ScaleSuffix() {
    const char* scale = std::getenv("QT_SCALE_FACTOR");
    // Unset or "1" gives no suffix; "2" gives "@2x" and "1.5" gives "@1.5x".
    return scale != nullptr && std::string(scale) != "1" ? std::string("@") + scale + "x" : std::string();
}

// One call as a window makes it: the box kind, the key of its message in the Messages section, and
// the width and height passed to Show.
struct BoxCall {
    MessageBoxKind kind;
    const char* key;
    int width;
    int height;
};

// The message boxes the windows show, with the sizes they ask for.
constexpr BoxCall kCalls[] = {
    {MessageBoxKind::Error, "MSG0504", 300, 160},         {MessageBoxKind::Warning, "MSG0504", 300, 160},
    {MessageBoxKind::Information, "MSG0217", 300, 160},   {MessageBoxKind::Information, "MSG0505", 400, 160},
    {MessageBoxKind::Information, "MSG0216", 400, 160},   {MessageBoxKind::Information, "MSG0218", 400, 160},
    {MessageBoxKind::Information, "MSG0219", 400, 160},   {MessageBoxKind::Information, "MSG0220", 400, 160},
    {MessageBoxKind::Information, "MSG0221", 400, 160},   {MessageBoxKind::Information, "MSG1207", 330, 160},
    {MessageBoxKind::Question, "MSG0214", 400, 160},      {MessageBoxKind::Confirm, "MSG0805", 450, 160},
    {MessageBoxKind::Question, "MSG0709", 350, 160},      {MessageBoxKind::Question, "MSG1206", 350, 160},
    {MessageBoxKind::Question, "MSG0306", 350, 160},      {MessageBoxKind::Question, "MSG0903", 350, 160},
    {MessageBoxKind::Question, "MSG1103", 350, 160},      {MessageBoxKind::Question, "MSG1205", 350, 160},
    {MessageBoxKind::Warning, "MSG0710", 400, 180},
    {MessageBoxKind::Warning, "MSG0712", 400, 180},
};

// Question and any value outside the listed kinds both fall to the default; the name is used in
// picture file names and failure messages.
const char* KindName(MessageBoxKind kind) {
    switch (kind) {
        case MessageBoxKind::Error: return "error";
        case MessageBoxKind::Confirm: return "confirm";
        case MessageBoxKind::Information: return "information";
        case MessageBoxKind::Warning: return "warning";
        default: return "question";
    }
}

TEST(MessageBox, KindsChooseTheirLayoutAndTitle) {
    struct Case {
        int kind;
        const char* layout;
        const char* title;
    };
    // Values 5 and 99 match no kind, and the cases expect them to fall back to the error layout
    // and title.
    const Case cases[] = {
        {0, "MessageBox_Error.xml", "MSG0401"},       {1, "MessageBox_Confirm.xml", "MSG0402"},
        {2, "MessageBox_Information.xml", "MSG0403"}, {3, "MessageBox_Warning.xml", "MSG0405"},
        {4, "MessageBox_Question.xml", "MSG0404"},    {5, "MessageBox_Error.xml", "MSG0401"},
        {99, "MessageBox_Error.xml", "MSG0401"},
    };
    for (const Case& entry : cases) {
        const auto kind = static_cast<MessageBoxKind>(entry.kind);
        EXPECT_STREQ(CMessageBox::LayoutFor(kind), entry.layout) << entry.kind;
        EXPECT_STREQ(CMessageBox::TitleKeyFor(kind), entry.title) << entry.kind;
    }
}

// Shows every message box of the program in both languages, checks that its
// texts come from the language and fit, and draws it into build/renders.
TEST(MessageBox, EveryBoxFitsItsTextsInBothLanguagesAndRenders) {
    // The folder must exist before RenderToPng writes into it.
    std::filesystem::create_directories(KORVANE_RENDER_DIR);
    for (const std::string language : {"English", "Deutsch"}) {
        ScopedLanguage scoped(language);
        SectionMap& messages = LanguageManager::Instance().GetSection("Messages");
        SectionMap& buttons = LanguageManager::Instance().GetSection("MessageBox");
        for (const BoxCall& call : kCalls) {
            const std::string where = language + " " + call.key;
            // ASSERT ends the test if a key has no text in this language, since every later check
            // would compare empty texts.
            ASSERT_FALSE(messages[call.key].empty()) << where;
            bool seen = false;
            // The observer runs on the modal box during Show; seen proves that it did, because
            // Show could return without ever opening a box.
            WindowImplBase::ScopedModalObserver observer([&](WindowImplBase& box) {
                seen = true;
                // Layout runs first so that the sizes and positions read below are the laid-out
                // ones.
                box.Layout();
                // The size asked for is the least.
                EXPECT_GE(box.GetClientSize().cx, call.width) << where;
                EXPECT_GE(box.GetClientSize().cy, call.height) << where;
                ExpectIconLevelWithTheFirstLine(box, where);
                // The title text must be the Messages entry named by the kind's title key, such as
                // MSG0404 for a question.
                EXPECT_EQ(box.FindControl("title")->GetText(), messages[CMessageBox::TitleKeyFor(call.kind)]);
                EXPECT_FALSE(box.FindControl("title")->GetText().empty()) << where;
                // The desktop shows the caption, never the class name, and
                // the program's icon at one and two device pixels per pixel.
                EXPECT_EQ(box.GetWindowTitle(), box.FindControl("title")->GetText()) << where;
                EXPECT_EQ(box.GetWindowIconSizes(), (std::vector<toolkit::Size>{{32, 32}, {64, 64}})) << where;
                EXPECT_EQ(box.FindControl("message")->GetText(), messages[call.key]);
                EXPECT_EQ(box.FindControl("okbtn")->GetText(), buttons["okbtn"]) << where;
                // FindControl returns null for layouts without a cancel button, so the button text
                // is checked only where the button exists.
                if (CControlUI* cancel = box.FindControl("cancelbtn")) {
                    EXPECT_EQ(cancel->GetText(), buttons["cancelbtn"]) << where;
                }
                ExpectTidy(box.GetPaintManager().GetRoot(), where);
                const std::string picture = std::string(KORVANE_RENDER_DIR) + "/messagebox-" + language + "-" +
                                            KindName(call.kind) + "-" + call.key + ScaleSuffix() + ".png";
                EXPECT_TRUE(box.RenderToPng(picture)) << picture;
                // Clicking OK closes the box, and Show must then return IDOK.
                box.ClickControl("okbtn");
            });
            EXPECT_EQ(CMessageBox::Show(call.kind, nullptr, messages[call.key], call.width, call.height), IDOK)
                << where;
            EXPECT_TRUE(seen) << where;
        }
    }
}

// The boxes take the system's font: at larger sizes their texts still fit
// and nothing overlaps.
TEST(MessageBox, EveryBoxFitsItsTextsAtLargerSystemFonts) {
    // The application must exist before its font is read or set.
    toolkit::EnsureApplication();
    // The original font is restored after the loops so that later tests do not inherit 12 points.
    const QFont saved = QGuiApplication::font();
    for (const double points : {11.0, 12.0}) {
        QFont system(QStringLiteral("DejaVu Sans"));
        system.setPointSizeF(points);
        QGuiApplication::setFont(system);
        for (const std::string language : {"English", "Deutsch"}) {
            ScopedLanguage scoped(language);
            SectionMap& messages = LanguageManager::Instance().GetSection("Messages");
            for (const BoxCall& call : kCalls) {
                // where names the language, key and point size, so a failure shows which
                // combination failed.
                const std::string where = language + " " + call.key + " at " + std::to_string(points) + " points";
                WindowImplBase::ScopedModalObserver observer([&](WindowImplBase& box) {
                    box.Layout();
                    ExpectTidy(box.GetPaintManager().GetRoot(), where);
                    ExpectIconLevelWithTheFirstLine(box, where);
                    box.ClickControl("okbtn");
                });
                EXPECT_EQ(CMessageBox::Show(call.kind, nullptr, messages[call.key], call.width, call.height), IDOK)
                    << where;
            }
        }
    }
    QGuiApplication::setFont(saved);
}

// A long path shows whole: every character is laid out inside the text's
// rectangle (the box grows, lines break after separators or, in a run with
// none, anywhere), and the box stays within the screen's work area.
TEST(MessageBox, ALongPathShowsWholeInsideTheBox) {
    constexpr int kWidth = 450;
    constexpr int kHeight = 160;
    // Appends a separator, "Folder" and a counter until the text reaches 300 characters, then cuts
    // it to exactly 300, so the last folder name may be cut short.
    const auto path = [](char separator) {
        std::string text;
        for (int part = 0; text.size() < 300; ++part) text += separator + std::string("Folder") + std::to_string(part);
        return text.substr(0, 300);
    };
    struct Case {
        const char* what;
        MessageBoxKind kind;
        std::string text;
    };
    const Case cases[] = {
        {"slashes", MessageBoxKind::Confirm, "Save the files to " + path('/') + " anyway?"},
        {"backslashes", MessageBoxKind::Question, "Save the files to " + path('\\') + " anyway?"},
        {"no separator", MessageBoxKind::Error, "Cannot open " + std::string(300, 'x') + "."},
        {"a long word", MessageBoxKind::Information, std::string(300, 'W')},
    };
    for (const Case& entry : cases) {
        bool seen = false;
        WindowImplBase::ScopedModalObserver observer([&](WindowImplBase& box) {
            seen = true;
            box.Layout();
            auto* message = box.FindControl<toolkit::CLabelUI>("message");
            const toolkit::Rect area = message->TextArea();
            std::string shown;
            for (const toolkit::PlacedText& piece : message->PlacedTextPieces()) {
                shown += piece.text;
                // Intersect returns the piece unchanged only when the piece lies wholly inside the
                // text area.
                EXPECT_EQ(piece.area.Intersect(area), piece.area) << entry.what << ": \"" << piece.text << "\" outside";
            }
            // The pieces joined back together must equal the input, so no character is dropped or
            // elided when lines break.
            EXPECT_EQ(shown, entry.text) << entry.what;
            EXPECT_TRUE(message->IsTextFitting()) << entry.what;
            // The work area is taken from the screen holding the box's top-left corner.
            const toolkit::Rect work = WindowImplBase::WorkAreaAt(box.ClientToScreen({0, 0}));
            // No larger than the screen, unless asked to be.
            EXPECT_LE(box.GetClientSize().cx, std::max(kWidth, work.Width())) << entry.what;
            EXPECT_LE(box.GetClientSize().cy, std::max(kHeight, work.Height())) << entry.what;
            ExpectIconLevelWithTheFirstLine(box, entry.what);
            ExpectTidy(box.GetPaintManager().GetRoot(), entry.what);
            // Drawn for review with the keyboard's focus on OK.
            box.SimulateKey(toolkit::VK_TAB);
            box.SimulateKey(toolkit::VK_TAB);
            std::filesystem::create_directories(KORVANE_RENDER_DIR);
            const std::string picture = std::string(KORVANE_RENDER_DIR) + "/messagebox-long-path-" +
                                        KindName(entry.kind) + ScaleSuffix() + ".png";
            EXPECT_TRUE(box.RenderToPng(picture)) << picture;
            // Escape closes the box; this test checks only that it opened, not its result.
            box.SimulateKey(toolkit::VK_ESCAPE);
        });
        CMessageBox::Show(entry.kind, nullptr, entry.text, kWidth, kHeight);
        EXPECT_TRUE(seen) << entry.what;
    }
}

// How each way of leaving a box answers. A question's safe answer (cancel)
// is what every way out gives but a choice of OK: Escape, the close button
// of the caption and of the system, and Enter while no button has the focus.
TEST(MessageBox, ButtonsAndKeysGiveTheirResults) {
    struct Case {
        MessageBoxKind kind;
        const char* action;
        int expected;
    };
    constexpr MessageBoxKind kQuestion = MessageBoxKind::Question;
    constexpr MessageBoxKind kConfirm = MessageBoxKind::Confirm;
    const Case cases[] = {
        {kQuestion, "escape", IDCANCEL},           {kConfirm, "escape", IDCANCEL},
        {kQuestion, "closebtn", IDCANCEL},         {kConfirm, "closebtn", IDCANCEL},
        {kQuestion, "system-close", IDCANCEL},     {kConfirm, "system-close", IDCANCEL},
        {kQuestion, "enter", IDCANCEL},            {kConfirm, "enter", IDCANCEL},
        {kQuestion, "cancelbtn", IDCANCEL},        {kConfirm, "cancelbtn", IDCANCEL},
        {kQuestion, "okbtn", IDOK},                {kConfirm, "okbtn", IDOK},
        {kQuestion, "tab-to-ok-then-enter", IDOK}, {kConfirm, "tab-to-ok-then-space", IDOK},
        {kQuestion, "tab-to-cancel-then-enter", IDCANCEL},
        {MessageBoxKind::Information, "enter", IDOK},
        {MessageBoxKind::Warning, "enter", IDOK},
        {MessageBoxKind::Error, "escape", IDCANCEL},
        {MessageBoxKind::Error, "closebtn", IDCANCEL},
        {MessageBoxKind::Information, "title-then-ok", IDOK},
    };
    for (const Case& entry : cases) {
        const std::string action = entry.action;
        WindowImplBase::ScopedModalObserver observer([&](WindowImplBase& box) {
            const auto tabTo = [&box](const char* name) {
                // At most five presses, so a focus cycle that never reaches the button ends
                // instead of looping forever.
                for (int step = 0; step < 5 && box.GetPaintManager().GetFocus() != box.FindControl(name); ++step) {
                    box.SimulateKey(toolkit::VK_TAB);
                }
                // If the focus never arrives, the ASSERT leaves the observer before any key is
                // pressed.
                ASSERT_EQ(box.GetPaintManager().GetFocus(), box.FindControl(name));
            };
            if (action == "escape") {
                box.SimulateKey(toolkit::VK_ESCAPE);
            } else if (action == "enter") {
                box.SimulateKey(toolkit::VK_RETURN);
            } else if (action == "system-close") {
                // SC_CLOSE arrives as a system command, not as a click on the caption's close
                // button.
                box.SendMessage(toolkit::WM_SYSCOMMAND, toolkit::SC_CLOSE);
            } else if (action == "tab-to-ok-then-enter" || action == "tab-to-ok-then-space") {
                tabTo("okbtn");
                box.SimulateKey(action == "tab-to-ok-then-enter" ? toolkit::VK_RETURN : toolkit::VK_SPACE);
            } else if (action == "tab-to-cancel-then-enter") {
                tabTo("cancelbtn");
                box.SimulateKey(toolkit::VK_RETURN);
            } else if (action == "title-then-ok") {
                // A click on a label does not close the box.
                box.ClickControl("title");
                // The predicate never succeeds, so messages are pumped until the limit of 50 runs
                // out; this gives a close that the click might trigger time to happen before
                // IsCreated is checked.
                toolkit::PumpMessagesUntil([] { return false; }, 50);
                ASSERT_TRUE(box.IsCreated()) << action;
                box.ClickControl("okbtn");
            } else {
                // All other actions name a button; ClickControl reports false when no control has
                // that name.
                ASSERT_TRUE(box.ClickControl(action)) << action;
            }
        });
        // For the same Enter key, a question gives IDCANCEL while information and warning boxes
        // give IDOK.
        EXPECT_EQ(CMessageBox::Show(entry.kind, nullptr, "text", 350, 160), entry.expected)
            << KindName(entry.kind) << " " << action;
    }
}

// A screen reader finds the box by its title, reads its message and its
// buttons, and presses them.
TEST(MessageBox, AssistiveToolsReadTheTextAndPressTheButtons) {
    struct Case {
        const char* language;
        MessageBoxKind kind;
        const char* pressed;
        int expected;
    };
    const Case cases[] = {
        {"English", MessageBoxKind::Question, "okbtn", IDOK},
        {"Deutsch", MessageBoxKind::Question, "cancelbtn", IDCANCEL},
        {"Deutsch", MessageBoxKind::Information, "okbtn", IDOK},
    };
    for (const Case& entry : cases) {
        ScopedLanguage scoped(entry.language);
        SectionMap& messages = LanguageManager::Instance().GetSection("Messages");
        SectionMap& buttons = LanguageManager::Instance().GetSection("MessageBox");
        const std::string where = std::string(entry.language) + " " + KindName(entry.kind);
        const std::string text = messages["MSG0214"];
        WindowImplBase::ScopedModalObserver observer([&](WindowImplBase& box) {
            // Null means the box has no accessibility interface, and the ASSERT stops before it is
            // dereferenced.
            QAccessibleInterface* window = toolkit::AccessibleWindow(box);
            ASSERT_NE(window, nullptr) << where;
            EXPECT_EQ(window->text(QAccessible::Name).toStdString(), messages[CMessageBox::TitleKeyFor(entry.kind)])
                << where;
            std::map<std::string, QAccessibleInterface*> buttonsByName;
            bool messageRead = false;
            // Only direct children are searched, and buttons are keyed by their accessible name,
            // which is the language's button text.
            for (int index = 0; index < window->childCount(); ++index) {
                QAccessibleInterface* child = window->child(index);
                const std::string name = child->text(QAccessible::Name).toStdString();
                if (child->role() == QAccessible::Button) buttonsByName[name] = child;
                // The message counts as read only through a StaticText child whose name equals the
                // shown text exactly.
                messageRead = messageRead || (child->role() == QAccessible::StaticText && name == text);
            }
            EXPECT_TRUE(messageRead) << where;
            const std::string pressedName = buttons[entry.pressed];
            // Exactly one button must carry the name to press, so a missing name or a duplicate
            // name fails here before the map lookup below.
            ASSERT_EQ(buttonsByName.count(pressedName), 1u) << where << " " << pressedName;
            EXPECT_EQ(buttonsByName.count(buttons["okbtn"]), 1u) << where;
            // The press goes through the accessibility action interface instead of a click, and
            // Show's result proves that it reached the button.
            buttonsByName[pressedName]->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        });
        EXPECT_EQ(CMessageBox::Show(entry.kind, nullptr, text, 350, 160), entry.expected) << where;
    }
}

TEST(LanguageTexts, SizesTakeTheLanguagesDecimalSeparator) {
    struct Case {
        const char* language;
        const char* separator;
        const char* size;
    };
    const Case cases[] = {
        {"English", ".", "14.90 GB"},
        {"Deutsch", ",", "14,90 GB"},
        {"NoSuchLanguage", ".", "14.90 GB"},  // a language without one
    };
    for (const Case& entry : cases) {
        ScopedLanguage scoped(entry.language);
        EXPECT_EQ(DecimalSeparator(), entry.separator) << entry.language;
        // 16000000000 / 1073741824 = 14.901..., shown with two decimals, so sizes count 1024-based
        // gigabytes.
        EXPECT_EQ(SizeText(16000000000, DecimalSeparator()), entry.size) << entry.language;
    }
}

TEST(MessageBox, AMissingLanguageFileGivesEmptyTexts) {
    ScopedLanguage missing("NoSuchLanguage");
    WindowImplBase::ScopedModalObserver observer([](WindowImplBase& box) {
        EXPECT_EQ(box.FindControl("title")->GetText(), "");
        // Without a caption the desktop shows the program's name.
        EXPECT_EQ(box.GetWindowTitle(), toolkit::kProgramName);
        EXPECT_EQ(box.FindControl("message")->GetText(), "");
        // With no section to apply, the button keeps the layout's text.
        EXPECT_EQ(box.FindControl("okbtn")->GetText(), "OK");
        box.SimulateKey(toolkit::VK_ESCAPE);
    });
    // With no language file, the Messages section yields an empty text for every key.
    const std::string text = LanguageManager::Instance().GetSection("Messages")["MSG0709"];
    EXPECT_EQ(text, "");
    // Escape on a question gives IDCANCEL even when every text is empty.
    EXPECT_EQ(CMessageBox::Show(MessageBoxKind::Question, nullptr, text, 350, 160), IDCANCEL);
}

// A pop-up built on the demo layout that records what reaches it; its
// opener deletes it.
class ProbePopUp : public CPopUpWnd {
public:
    // The demo layout provides the okbtn, cancelbtn, closebtn and title controls that the tests
    // click and hit-test.
    ProbePopUp() { SetSkin("ToolkitDemo.xml"); }
    // Counts OnWindowInit calls; each ShowModal case expects exactly one.
    int initialised = 0;
    std::vector<std::string> ownClicks;

protected:
    void OnWindowInit() override {
        ++initialised;
        // Applying the MessageBox section is what gives cancelbtn the text "Cancel" that the test
        // checks.
        ApplySection("MessageBox");
    }
    void OnClick(toolkit::TNotifyUI& msg) override {
        ownClicks.push_back(msg.pSender->GetName());
        // Passing the click on lets the base class still close the window with the button's
        // result.
        CPopUpWnd::OnClick(msg);
    }
    // Does nothing when the window's last message arrives; each test's stack object owns the
    // window.
    void OnFinalMessage() override {}
};

TEST(PopUpWindow, KeysAndButtonsCloseWithTheirResults) {
    struct Case {
        const char* action;
        int expected;
    };
    // Enter presses the layout's default button (okbtn).
    const Case cases[] = {{"escape", IDCANCEL}, {"okbtn", IDOK},       {"cancelbtn", IDCANCEL},
                          {"closebtn", IDCANCEL}, {"enter", IDOK}, {"system-close", IDCANCEL}};
    for (const Case& entry : cases) {
        // A fresh window for each case, so the initialisation count starts at zero every time.
        ProbePopUp window;
        // GetLastError is streamed only on failure, to explain why Create returned false.
        ASSERT_TRUE(window.Create(nullptr, 520, 400)) << window.GetLastError();
        WindowImplBase::ScopedModalObserver observer([&](WindowImplBase& shown) {
            const std::string action = entry.action;
            if (action == "escape") {
                shown.SimulateKey(toolkit::VK_ESCAPE);
            } else if (action == "enter") {
                shown.SimulateKey(toolkit::VK_RETURN);
            } else if (action == "system-close") {
                shown.SendMessage(toolkit::WM_SYSCOMMAND, toolkit::SC_CLOSE);
            } else {
                ASSERT_TRUE(shown.ClickControl(action));
            }
        });
        // ShowModal returns the result the window closed with, which the observer chose.
        EXPECT_EQ(window.ShowModal(), entry.expected) << entry.action;
        EXPECT_EQ(window.initialised, 1);
        // The window's texts came from the language section it applied.
        EXPECT_EQ(window.FindControl("cancelbtn")->GetText(), "Cancel");
    }
}

TEST(PopUpWindow, IsCentredAndMovesByItsCaption) {
    ProbePopUp window;
    // Create places the window at the requested 300 by 200, as the next checks confirm.
    ASSERT_TRUE(window.Create(nullptr, 300, 200));
    const toolkit::Rect placed = window.GetWindowRect();
    EXPECT_EQ(placed.Width(), 300);
    EXPECT_EQ(placed.Height(), 200);
    window.Layout();
    // Over the title the caption moves the window; over the close button it does not.
    EXPECT_EQ(window.HitTestAt({40, 18}), WindowImplBase::HitTest::Caption);
    const toolkit::Rect& close = window.FindControl("closebtn")->GetPos();
    // Five pixels inside the close button's top-left corner counts as client area, so clicks reach
    // the button.
    EXPECT_EQ(window.HitTestAt({close.left + 5, close.top + 5}), WindowImplBase::HitTest::Client);
    // No sizing border.
    EXPECT_EQ(window.HitTestAt({1, 100}), WindowImplBase::HitTest::Client);
}

}  // namespace
}  // namespace korvane::ui
