#include "ui/windows/preview_pane.h"

#include "ui/popups/language_texts.h"
#include "ui/popups/message_box.h"
#include "ui/toolkit/rich_edit.h"

namespace korvane::ui {

using toolkit::CRichEditUI;

namespace {

constexpr int kMessageLineSpacingTwips = 1005;
// The pane shows the beginning of a long text: a preview is a glance, and
// laying out megabytes of wrapped lines would hold the window for minutes.
constexpr std::size_t kShownTextBytes = 64 * 1024;

// text cut to at most kShownTextBytes, at the start of a UTF-8 character.
std::string Beginning(const std::string& text) {
    if (text.size() <= kShownTextBytes) return text;
    std::size_t end = kShownTextBytes;
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
    return text.substr(0, end);
}

}  // namespace

CPreviewPane::CPreviewPane(toolkit::WindowImplBase& window) : window_(window) {}

// The player goes with the pane: no player outlives the program.
CPreviewPane::~CPreviewPane() = default;

CRichEditUI* CPreviewPane::Edit() const { return window_.FindControl<CRichEditUI>("PreviewEdit"); }

void CPreviewPane::Clear() {
    EndPlayback();
    if (CRichEditUI* edit = Edit()) edit->Clear();
}

void CPreviewPane::EndPlayback() {
    player_->Stop();
    videoWindow_.reset();
    // A word from the ended player that it could not start comes too late.
    ++playback_;
}

void CPreviewPane::ShowMessage(const char* key) {
    if (CRichEditUI* edit = Edit())
        edit->AppendText(MessageText(key), CRichEditUI::Alignment::Center, kMessageLineSpacingTwips);
}

void CPreviewPane::Show(const app::PreviewShown& shown) {
    using Kind = app::PreviewShown::Kind;
    CRichEditUI* edit = Edit();
    switch (shown.kind) {
    case Kind::kNothing:
        break;
    case Kind::kMessage:
        ShowMessage(shown.messageKey.c_str());
        break;
    case Kind::kText:
        if (edit != nullptr && !shown.text.empty())
            edit->AppendText(Beginning(shown.text), CRichEditUI::Alignment::Left);
        break;
    case Kind::kPicture:
        ShowPicture(shown.path);
        break;
    case Kind::kAudio:
        player_->PlayAudio(shown.path, CannotStart());
        break;
    case Kind::kVideo:
        PlayVideo(shown.path);
        break;
    }
}

void CPreviewPane::ShowPicture(const std::string& path) {
    CRichEditUI* edit = Edit();
    if (edit == nullptr) return;
    const toolkit::Size drawn = edit->AppendPicture(path);
    if (drawn.cx > 0 && drawn.cy > 0) return;
    // Damaged, too large to decode, or a few pixels: the pane says so
    // rather than stay empty.
    edit->Clear();
    ShowMessage("MSG0905");
}

void CPreviewPane::PlayVideo(const std::string& path) {
    CRichEditUI* edit = Edit();
    if (edit == nullptr) return;
    const toolkit::Rect pane = edit->GetPos();
    videoWindow_ = std::make_unique<toolkit::NativeChildWindow>(window_, pane);
    // Where no player can draw into our window, its own small window takes
    // the pane's place on the screen.
    const toolkit::Point corner = window_.ClientToScreen({pane.left, pane.top});
    player_->PlayVideo(path, videoWindow_->Id(), corner.x, corner.y, pane.Width(), pane.Height(),
                      CannotStart());
}

std::function<void()> CPreviewPane::CannotStart() {
    ++playback_;
    return [window = window_.GetHWND(), playback = playback_] {
        toolkit::PostMessage(window, WM_PREVIEW_CANNOT_PLAY, static_cast<toolkit::WParam>(playback));
    };
}

void CPreviewPane::OnCannotPlay(toolkit::WParam playback) {
    if (playback != playback_) return;
    videoWindow_.reset();
    CMessageBox::Show(MessageBoxKind::Information, &window_, MessageText("MSG1207"), 330, 160);
}

}  // namespace korvane::ui
