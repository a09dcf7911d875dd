#pragma once

#include <string>

#include "ui/popups/pop_up_wnd.h"

namespace korvane::toolkit {
class CLabelUI;
}

namespace korvane::ui {

// The kinds of message box; any other value shows as Error.
enum class MessageBoxKind : int { Error = 0, Confirm = 1, Information = 2, Warning = 3, Question = 4 };

// The skinned message box of every question and report. Its title is the
// kind's text of the current language; its buttons take their texts from
// the language's "MessageBox" section.
class CMessageBox : public CPopUpWnd {
public:
    // Shows the box modally over owner (or no window): 1 when okbtn was
    // pressed, 2 for closebtn, cancelbtn, Escape or the system's close; -1
    // when the box could not be made. A question's default button (Enter)
    // is the safe answer, cancelbtn: OK is only ever a choice.
    // The size asked for is the least: the box grows to show its whole text
    // (wrapped, long paths broken after separators) within a share of the
    // screen.
    static int Show(MessageBoxKind kind, toolkit::WindowImplBase* owner, const std::string& text, int width,
                    int height);

    // The layout file and the title key of a kind.
    static const char* LayoutFor(MessageBoxKind kind);
    static const char* TitleKeyFor(MessageBoxKind kind);

protected:
    std::string GetWindowClassName() const override { return "UIMessageBox"; }
    void OnWindowInit() override;

private:
    void FitToMessage();
    // Moves the message down so that the middle of its first line is level
    // with the icon's middle.
    void LevelFirstLineWithIcon(toolkit::CLabelUI& message);
};

}  // namespace korvane::ui
