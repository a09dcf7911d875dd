#include "app/media_player.h"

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
    std::vector<std::string> arguments = {program_, kPlayingMessage, "--keep-open=no"};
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
            // The player ended, or never started playing.
            player_.End();
            playerId_.store(0);
            if (!started && cannotStart) cannotStart();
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
