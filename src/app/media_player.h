#pragma once

#include <sys/types.h>

#include <atomic>
#include <cstdint>
#include <functional>
#include <stop_token>
#include <string>
#include <thread>
#include <vector>

#include "platform/child_process.h"

namespace korvane::app {

// The audio and video players of the previews (mpv): one object for the
// program, used from the UI thread. Starting a new playback first ends the
// player it started before, by its process id; the destructor ends it too,
// so no player survives the program.
class MediaPlayer {
public:
    // program: the player, a path or a name on the PATH; extraArguments
    // follow the options of each playback and so win over them (tests
    // play without sound or window).
    explicit MediaPlayer(std::string program = "mpv", std::vector<std::string> extraArguments = {});
    ~MediaPlayer();
    MediaPlayer(const MediaPlayer&) = delete;
    MediaPlayer& operator=(const MediaPlayer&) = delete;

    // Plays a video inside the native window embedInto (mpv --wid) when it
    // is not 0, else in a small window of its own at (x, y, width, height)
    // in screen pixels. cannotStart is called once, from the watcher
    // thread, when the player exits or prints no "%" within its time limit
    // (it must not call back into this object).
    void PlayVideo(const std::string& path, std::uint64_t embedInto, int x, int y, int width,
                   int height, std::function<void()> cannotStart);
    // Plays audio in a visible player window of its own (cannotStart as
    // above).
    void PlayAudio(const std::string& path, std::function<void()> cannotStart);
    void Stop();
    // Whether the player started last still runs.
    bool Playing() const;
    // The running player's process id, 0 when none runs.
    pid_t ProcessId() const;

private:
    void Play(std::vector<std::string> options, const std::string& path,
              std::function<void()> cannotStart);
    void Watch(std::stop_token stop, std::function<void()> cannotStart);

    std::string program_;
    std::vector<std::string> extraArguments_;
    // Reached by the watcher while it runs; Stop ends the watcher before it
    // ends the player.
    platform::ChildProcess player_;
    std::atomic<pid_t> playerId_{0};
    std::jthread watcher_;
};

}  // namespace korvane::app
