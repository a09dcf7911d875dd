/*
 * Sends Escape and the system close command to the subclass's stop question instead of closing the
 * pop-up, so the work only ends through AskToStop.
 */
#include "ui/windows/stoppable_pop_up_wnd.h"

namespace korvane::ui {

toolkit::LResult CStoppablePopUpWnd::MessageHandler(toolkit::MessageId message,
                                                    toolkit::WParam wParam, toolkit::LParam,
                                                    bool& handled) {
    if (message == toolkit::WM_KEYDOWN && wParam == toolkit::VK_ESCAPE) {
        AskToStop();
        handled = true;
    }
    return 0;
}

toolkit::LResult CStoppablePopUpWnd::OnSysCommand(toolkit::WParam command, bool& handled) {
    if (command == toolkit::SC_CLOSE) {
        AskToStop();
        handled = true;
        return 0;
    }
    // Every other system command keeps the base pop-up's handling.
    return CPopUpWnd::OnSysCommand(command, handled);
}

}  // namespace korvane::ui
