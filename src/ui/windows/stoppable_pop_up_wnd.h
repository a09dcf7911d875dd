#pragma once

#include "ui/popups/pop_up_wnd.h"

namespace korvane::ui {

// A pop-up that shows work under way (a scan, a search, a copy). Escape
// and the system's close ask the window's stop question, as its Stop
// button does: the work never ends behind the user's back.
class CStoppablePopUpWnd : public CPopUpWnd {
protected:
    // Asks whether to stop, and stops the work when the answer is yes.
    virtual void AskToStop() = 0;

    toolkit::LResult MessageHandler(toolkit::MessageId message, toolkit::WParam wParam,
                                    toolkit::LParam lParam, bool& handled) override;
    toolkit::LResult OnSysCommand(toolkit::WParam command, bool& handled) override;
};

}  // namespace korvane::ui
