#pragma once

#include <string>

#include "ui/toolkit/window.h"

namespace korvane::ui {

// The base of the program's modal pop-up windows (scan, image creation,
// preview, recovery and search windows, message boxes): a layout from the
// program's skin, centred over its parent, run with ShowModal.
// - "windowinit" calls OnWindowInit, after which the window's title is the
//   text of its "title" control (the program's name without one);
// - a click on okbtn closes with 1, on closebtn or cancelbtn with 2; other
//   clicks do nothing here (derived windows handle their buttons first);
// - Escape closes with 2; Enter presses the focused button, else the
//   layout's default button (default="true");
// - the caption band moves the window, except over buttons, options and
//   texts; there is no sizing border;
// - once closed, the window deletes itself unless a derived window leaves
//   that to its opener (override OnFinalMessage).
class CPopUpWnd : public toolkit::WindowImplBase {
public:
    // The layout becomes "xml/" followed by the name.
    void SetSkin(const std::string& fileName);
    // Creates the window as a pop-up of parent (or of no window), sized and
    // centred. False when the layout cannot be built.
    bool Create(toolkit::WindowImplBase* parent, int width, int height);

    // Sets the text of every control of this window that the language
    // section names.
    void ApplySection(const std::string& sectionName);

protected:
    virtual void OnWindowInit() {}
    std::string GetWindowClassName() const override { return "UIPopUpWnd"; }
    std::string GetSkinFile() override;
    std::shared_ptr<const toolkit::SkinArchive> GetSkinArchive() override;
    void Notify(toolkit::TNotifyUI& msg) override;
    void OnClick(toolkit::TNotifyUI& msg) override;
    toolkit::LResult MessageHandler(toolkit::MessageId message, toolkit::WParam wParam,
                                    toolkit::LParam lParam, bool& handled) override;
    HitTest OnNcHitTest(toolkit::Point client) override;
    void OnFinalMessage() override;

private:
    std::string skinFile_;
};

}  // namespace korvane::ui
