/*
 * Implements the shared pop-up behaviour: the layout path and skin archive, creation and centring,
 * the windowinit and click notifications, Escape handling, caption dragging, and self-deletion
 * when the window's last message arrives.
 */
#include "ui/popups/pop_up_wnd.h"

#include <stdexcept>

#include "ui/popups/language_texts.h"
#include "ui/skin/program_skin.h"

namespace korvane::ui {

using toolkit::LResult;
using toolkit::MessageId;
using toolkit::WParam;

void CPopUpWnd::SetSkin(const std::string& fileName) { skinFile_ = "xml/" + fileName; }

std::string CPopUpWnd::GetSkinFile() {
    try {
        // Any exception while copying the path is rethrown as a runtime_error naming this method.
        return skinFile_;
    } catch (...) {
        throw std::runtime_error("CPopUpWnd::GetSkinFile");
    }
}

std::shared_ptr<const toolkit::SkinArchive> CPopUpWnd::GetSkinArchive() { return ProgramSkin(); }

bool CPopUpWnd::Create(toolkit::WindowImplBase* parent, int width, int height) {
    // The window is created at 0,0 and then centred over the parent.
    if (!WindowImplBase::Create(parent, std::string(), 0, 0, width, height)) return false;
    CenterWindow();
    return true;
}

void CPopUpWnd::ApplySection(const std::string& sectionName) { ApplyLanguageSection(m_pm, sectionName); }

void CPopUpWnd::Notify(toolkit::TNotifyUI& msg) {
    // OnWindowInit runs first, so a language section can set the title control's text before it
    // becomes the window title.
    if (msg.sType == "windowinit") {
        OnWindowInit();
        // The desktop names the window as its caption does.
        if (toolkit::CControlUI* title = FindControl("title")) SetWindowTitle(title->GetText());
    } else if (msg.sType == "click") {
        OnClick(msg);
    }
}

void CPopUpWnd::OnClick(toolkit::TNotifyUI& msg) {
    const std::string& name = msg.pSender->GetName();
    if (name == "closebtn" || name == "cancelbtn") {
        Close(toolkit::IDCANCEL);
    } else if (name == "okbtn") {
        Close(toolkit::IDOK);
    }
}

LResult CPopUpWnd::MessageHandler(MessageId message, WParam wParam, toolkit::LParam, bool& handled) {
    // Enter goes on to the toolkit: the focused button, else the default one.
    if (message == toolkit::WM_KEYDOWN && wParam == toolkit::VK_ESCAPE) {
        Close(toolkit::IDCANCEL);
        handled = true;
    }
    // Returning 0 with handled left as it came lets the toolkit process every other message.
    return 0;
}

CPopUpWnd::HitTest CPopUpWnd::OnNcHitTest(toolkit::Point client) {
    return CaptionHitTest(client, {"ButtonUI", "OptionUI", "TextUI", "FadeButtonUI"});
}

void CPopUpWnd::OnFinalMessage() {
    try {
        // After this, no member may be touched; whoever called ShowModal must not use the window
        // once it returns.
        delete this;
    } catch (...) {
        throw std::runtime_error("CPopUpWnd::OnFinalMessage");
    }
}

}  // namespace korvane::ui
