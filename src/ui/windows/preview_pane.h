#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "app/media_player.h"
#include "app/preview_presentation.h"
#include "ui/toolkit/native_child_window.h"
#include "ui/toolkit/window.h"

namespace korvane::toolkit {
class CRichEditUI;
}

namespace korvane::ui {

// Posted to the window of the preview pane when a player could not start;
// wParam names the playback (see CPreviewPane::OnCannotPlay).
inline constexpr toolkit::MessageId WM_PREVIEW_CANNOT_PLAY = 1050;

// The result page's preview pane (PreviewEdit): shows what a preview gives
// (a message centred, text left-aligned, a picture centred or the word that
// it cannot be shown) and plays sound in a player window and video over the
// pane. It owns the players: clearing the pane or destroying it ends them.
// Used on the window's thread.
class CPreviewPane {
public:
    explicit CPreviewPane(toolkit::WindowImplBase& window);
    ~CPreviewPane();
    CPreviewPane(const CPreviewPane&) = delete;
    CPreviewPane& operator=(const CPreviewPane&) = delete;

    // Empties the pane and ends what plays.
    void Clear();
    // Ends what plays, leaving the pane's text.
    void EndPlayback();
    // Adds to what the pane shows.
    void Show(const app::PreviewShown& shown);
    // A message of the Messages section, centred, lines at least 1,005
    // twips high.
    void ShowMessage(const char* key);
    // WM_PREVIEW_CANNOT_PLAY: tells the user, unless another playback has
    // started since.
    void OnCannotPlay(toolkit::WParam playback);
    // Tests play through a player of their own.
    void UsePlayer(std::unique_ptr<app::MediaPlayer> player) { player_ = std::move(player); }
    const app::MediaPlayer& Player() const { return *player_; }

private:
    toolkit::CRichEditUI* Edit() const;
    void ShowPicture(const std::string& path);
    void PlayVideo(const std::string& path);
    // What the player calls, from its watcher, when it cannot start.
    std::function<void()> CannotStart();

    toolkit::WindowImplBase& window_;
    std::unique_ptr<app::MediaPlayer> player_ = std::make_unique<app::MediaPlayer>();
    // Where a video plays while it does, over the pane.
    std::unique_ptr<toolkit::NativeChildWindow> videoWindow_;
    std::uint64_t playback_ = 0;
};

}  // namespace korvane::ui
