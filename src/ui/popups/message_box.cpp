#include "ui/popups/message_box.h"

#include "ui/languages/language_manager.h"

namespace korvane::ui {
namespace {

struct KindInfo {
    const char* layout;
    const char* titleKey;
};

KindInfo InfoFor(MessageBoxKind kind) {
    switch (kind) {
        case MessageBoxKind::Confirm: return {"MessageBox_Confirm.xml", "MSG0402"};
        case MessageBoxKind::Information: return {"MessageBox_Information.xml", "MSG0403"};
        case MessageBoxKind::Warning: return {"MessageBox_Warning.xml", "MSG0405"};
        case MessageBoxKind::Question: return {"MessageBox_Question.xml", "MSG0404"};
        default: return {"MessageBox_Error.xml", "MSG0401"};
    }
}

}  // namespace

const char* CMessageBox::LayoutFor(MessageBoxKind kind) { return InfoFor(kind).layout; }
const char* CMessageBox::TitleKeyFor(MessageBoxKind kind) { return InfoFor(kind).titleKey; }

int CMessageBox::Show(MessageBoxKind kind, toolkit::WindowImplBase* owner, const std::string& text, int width,
                      int height) {
    SectionMap& messages = LanguageManager::Instance().GetSection("Messages");
    auto* box = new CMessageBox();
    box->SetSkin(LayoutFor(kind));
    if (!box->Create(owner, width, height)) {
        delete box;
        return -1;
    }
    if (auto* title = box->FindControl("title")) title->SetText(messages[TitleKeyFor(kind)]);
    if (auto* message = box->FindControl("message")) message->SetText(text);
    box->CenterWindow();
    // The box deletes itself when it closes.
    return box->ShowModal();
}

void CMessageBox::OnWindowInit() { ApplySection("MessageBox"); }

}  // namespace korvane::ui
