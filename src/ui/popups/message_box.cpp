/*
 * Shows a modal message box of a given kind. InfoFor maps the kind to its layout and title key;
 * Show creates the window, fills in title and message, grows the window to fit the text and runs
 * it modally. FitToMessage first levels the text with the icon and lays the window out again, then
 * measures, widening before it heightens.
 */
#include "ui/popups/message_box.h"

#include <algorithm>

#include "ui/languages/language_manager.h"
#include "ui/toolkit/label.h"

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
        // Error and any value outside the enum share this case.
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
    // When Create fails, the box is deleted here and -1 is returned.
    if (!box->Create(owner, width, height)) {
        delete box;
        return -1;
    }
    if (auto* title = box->FindControl("title")) title->SetText(messages[TitleKeyFor(kind)]);
    if (auto* message = box->FindControl("message")) message->SetText(text);
    box->FitToMessage();
    // The box is centred again because FitToMessage may have changed the size that Create centred.
    box->CenterWindow();
    // The box deletes itself when it closes.
    return box->ShowModal();
}

void CMessageBox::FitToMessage() {
    // Wider first (lines of a readable length), then taller; never smaller
    // than asked, never larger than this share of the screen's work area,
    // unless asked.
    constexpr int kWidthStep = 40;
    constexpr int kMaxWidthPercent = 60;
    constexpr int kMaxHeightPercent = 80;
    auto* message = FindControl<toolkit::CLabelUI>("message");
    if (message == nullptr) return;
    LevelFirstLineWithIcon(*message);
    // Layout applies the new text padding before TextArea is measured.
    Layout();
    const toolkit::Size client = GetClientSize();
    const toolkit::Rect area = message->TextArea();
    // frame is the space around the text: a 400x150 client with a 300x80 text area gives 100x70.
    const toolkit::Size frame{client.cx - area.Width(), client.cy - area.Height()};
    const toolkit::Rect work = WorkAreaAt(ClientToScreen({0, 0}));
    const int maxWidth = std::max(client.cx, work.Width() * kMaxWidthPercent / 100);
    const int maxHeight = std::max(client.cy, work.Height() * kMaxHeightPercent / 100);
    int width = client.cx;
    // The box widens in 40-pixel steps while the wrapped text is taller than the current text
    // area; with a 1920-wide work area, maxWidth is 1152 unless the client is already wider.
    while (width < maxWidth && message->TextSizeAt(width - frame.cx).cy > client.cy - frame.cy) {
        width = std::min(maxWidth, width + kWidthStep);
    }
    const int height = std::clamp(message->TextSizeAt(width - frame.cx).cy + frame.cy, client.cy, maxHeight);
    if (width != client.cx || height != client.cy) ResizeClient(width, height);
}

void CMessageBox::LevelFirstLineWithIcon(toolkit::CLabelUI& message) {
    // The line's height follows the system's font size.
    const toolkit::CControlUI* icon = FindControl("icon");
    if (icon == nullptr) return;
    const int line = m_pm.MeasureText("X", message.GetFont()).cy;
    toolkit::Rect padding = message.GetTextPadding();
    // Example: an icon with top padding 10 and height 32 and a 16-pixel line give 10 + (32 - 16) /
    // 2 = 18; a line much taller than the icon could make the value negative, hence the floor at
    // 0.
    padding.top = std::max(0, icon->GetPadding().top + (icon->GetFixedHeight() - line) / 2);
    message.SetTextPadding(padding);
}

// Sets the texts of the controls that the MessageBox section names.
void CMessageBox::OnWindowInit() { ApplySection("MessageBox"); }

}  // namespace korvane::ui
