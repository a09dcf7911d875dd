#include "app/media_player.h"

#include <optional>

namespace korvane::app {
namespace {

// How long a player may take to show that playback started.
constexpr auto kStartLimit = std::chrono::seconds(10);
// How often the watcher looks whether it is to stop.
constexpr auto kWatchSlice = std::chrono::milliseconds(50);

// mpv writes no status line into a pipe; this message, written once
// playback started, carries the "%" the watcher waits for.
constexpr const char* kPlayingMessage = "--term-playing-msg=korvane-playing ${percent-pos}%";

}  // namespace

MediaPlayer::MediaPlayer(std::string program, std::vector<std::string> extraArguments)
    : program_(std::move(program)), extraArguments_(std::move(extraArguments)) {}

MediaPlayer::~MediaPlayer() { Stop(); }

void MediaPlayer::PlayVideo(const std::string& path, std::uint64_t embedInto, int x, int y,
                            int width, int height, std::function<void()> cannotStart) {
    std::vector<std::string> options;
    if (embedInto != 0) {
        options.push_back("--wid=" + std::to_string(embedInto));
        // Only these outputs draw into a window they did not make; mpv's
        // last resort, SDL, opens its own elsewhere (a machine without a
        // GPU driver, such as a virtual X server, gets plain X11).
        options.push_back("--vo=gpu-next,gpu,xv,x11");
    } else {
        options.push_back("--geometry=" + std::to_string(width) + "x" + std::to_string(height) +
                          "+" + std::to_string(x) + "+" + std::to_string(y));
        options.push_back("--force-window=yes");
    }
    Play(std::move(options), path, std::move(cannotStart));
}

void MediaPlayer::PlayAudio(const std::string& path, std::function<void()> cannotStart) {
    Play({"--force-window=yes", "--geometry=480x120"}, path, std::move(cannotStart));
}

void MediaPlayer::Play(std::vector<std::string> options, const std::string& path,
                       std::function<void()> cannotStart) {
    Stop();
    // The player stays at the end, the video's last frame in the pane and
    // the sound's window open to play again, until the next preview or the
    // program's end ends it: a short clip would otherwise leave a black box
    // or flash a window that is gone before it is seen.
    std::vector<std::string> arguments = {program_, kPlayingMessage, "--keep-open=yes"};
    arguments.insert(arguments.end(), options.begin(), options.end());
    arguments.insert(arguments.end(), extraArguments_.begin(), extraArguments_.end());
    arguments.push_back("--");
    arguments.push_back(path);
    if (player_.Start(arguments) != platform::kSuccess) {
        if (cannotStart) cannotStart();
        return;
    }
    playerId_.store(player_.Id());
    watcher_ = std::jthread([this, cannotStart = std::move(cannotStart)](std::stop_token stop) {
        Watch(stop, cannotStart);
    });
}

void MediaPlayer::Watch(std::stop_token stop, std::function<void()> cannotStart) {
    const auto startDeadline = platform::ChildProcess::Clock::now() + kStartLimit;
    bool started = false;
    std::string output;
    while (!stop.stop_requested()) {
        // Read on after the start too: a full pipe would stall the player.
        const bool open =
            player_.ReadSome(output, platform::ChildProcess::Clock::now() + kWatchSlice);
        started = started || output.find('%') != std::string::npos;
        output.clear();
        if (!open || (!started && platform::ChildProcess::Clock::now() >= startDeadline)) {
            // The player ended, or never started playing. Kept open at the
            // end, it ends by itself only when the user closes it (status
            // 0) or when it could not play after all: a sound on a machine
            // without a sound device says "%" and then gives up.
            const std::optional<int> status =
                open ? std::nullopt
                     : player_.Wait(platform::ChildProcess::Clock::now() + kWatchSlice);
            player_.End();
            playerId_.store(0);
            const bool failed = !started || (status.has_value() && *status != 0);
            if (failed && cannotStart) cannotStart();
            return;
        }
    }
}

void MediaPlayer::Stop() {
    if (watcher_.joinable()) {
        watcher_.request_stop();
        watcher_.join();
    }
    player_.End();
    playerId_.store(0);
}

bool MediaPlayer::Playing() const { return playerId_.load() != 0; }

pid_t MediaPlayer::ProcessId() const { return playerId_.load(); }

}  // namespace korvane::app
