#include "app/media_player.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <atomic>
#include <fstream>
#include <thread>

#include "support/fixtures.h"

namespace korvane::app {
namespace {

// Plays without sound card or display, over and over until ended.
const std::vector<std::string> kSilentLooping = {"--ao=null", "--vo=null", "--force-window=no",
                                                 "--loop-file=inf"};

bool ProcessExists(pid_t pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/stat");
    std::string pidText, name, state;
    return static_cast<bool>(status >> pidText >> name >> state) && state != "Z";
}

// The arguments a process runs with. Right after the start the kernel may
// still be laying them out: an empty answer is asked again, for a while.
std::vector<std::string> CommandLine(pid_t pid) {
    std::vector<std::string> arguments;
    for (int attempt = 0; attempt < 1000 && arguments.empty(); ++attempt) {
        std::ifstream file("/proc/" + std::to_string(pid) + "/cmdline");
        for (std::string argument; std::getline(file, argument, '\0');)
            arguments.push_back(argument);
        if (arguments.empty()) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return arguments;
}

// A second of silence as 8 kHz 8-bit mono WAVE.
std::string WriteSilence(const korvane::test::TemporaryFolder& folder, const std::string& name) {
    const std::uint32_t samples = 8000;
    std::vector<std::uint8_t> bytes = {'R', 'I', 'F', 'F', 0,    0,    0,   0,   'W',  'A',
                                       'V', 'E', 'f', 'm', 't',  ' ',  16,  0,   0,    0,
                                       1,   0,   1,   0,   0x40, 0x1F, 0,   0,   0x40, 0x1F,
                                       0,   0,   1,   0,   8,    0,    'd', 'a', 't',  'a'};
    for (int shift = 0; shift < 32; shift += 8) bytes.push_back((samples >> shift) & 0xFF);
    bytes.resize(bytes.size() + samples, 0x80);
    const std::uint32_t riff = static_cast<std::uint32_t>(bytes.size() - 8);
    for (int index = 0; index < 4; ++index) bytes[4 + index] = (riff >> (8 * index)) & 0xFF;
    korvane::test::WriteWholeFile(folder.Join(name), bytes);
    return folder.Join(name);
}

std::string WriteScript(const korvane::test::TemporaryFolder& folder, const std::string& name,
                        const std::string& body) {
    const std::string path = folder.Join(name);
    std::ofstream(path) << "#!/bin/sh\n" << body;
    ::chmod(path.c_str(), 0700);
    return path;
}

// Waits, within a generous bound, until the player started last has ended.
bool EndsWithin(const MediaPlayer& player, std::chrono::seconds bound) {
    const auto until = std::chrono::steady_clock::now() + bound;
    while (player.Playing() && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    return !player.Playing();
}

TEST(MediaPlayer, PlayingASecondFileEndsTheFirstPlayerByItsId) {
    korvane::test::TemporaryFolder folder;
    const std::string first = WriteSilence(folder, "first.wav");
    const std::string second = WriteSilence(folder, "second.wav");
    std::atomic<int> cannotStart{0};
    pid_t firstPlayer = 0;
    pid_t secondPlayer = 0;
    {
        MediaPlayer player("mpv", kSilentLooping);
        player.PlayAudio(first, [&] { ++cannotStart; });
        firstPlayer = player.ProcessId();
        ASSERT_NE(firstPlayer, 0);
        // mpv itself, given the file as one argument after the options.
        const std::vector<std::string> arguments = CommandLine(firstPlayer);
        ASSERT_GE(arguments.size(), 3u);
        EXPECT_EQ(arguments.front(), "mpv");
        EXPECT_EQ(arguments[arguments.size() - 2], "--");
        EXPECT_EQ(arguments.back(), first);
        player.PlayAudio(second, [&] { ++cannotStart; });
        secondPlayer = player.ProcessId();
        EXPECT_NE(secondPlayer, firstPlayer);
        EXPECT_FALSE(ProcessExists(firstPlayer));
        EXPECT_TRUE(ProcessExists(secondPlayer));
        EXPECT_TRUE(player.Playing());
    }
    // The program's end ends the player too.
    EXPECT_FALSE(ProcessExists(secondPlayer));
    EXPECT_EQ(cannotStart.load(), 0);
}

TEST(MediaPlayer, AVideoGoesIntoTheGivenWindowOrAWindowAtThePanesPlace) {
    korvane::test::TemporaryFolder folder;
    const std::string video = WriteSilence(folder, "clip.wav");
    MediaPlayer player("mpv", kSilentLooping);
    player.PlayVideo(video, 0x2A00007, 10, 20, 320, 180, {});
    std::vector<std::string> arguments = CommandLine(player.ProcessId());
    EXPECT_NE(std::find(arguments.begin(), arguments.end(), "--wid=44040199"), arguments.end());

    player.PlayVideo(video, 0, 10, 20, 320, 180, {});
    arguments = CommandLine(player.ProcessId());
    EXPECT_NE(std::find(arguments.begin(), arguments.end(), "--geometry=320x180+10+20"),
              arguments.end());
    const pid_t last = player.ProcessId();
    player.Stop();
    EXPECT_FALSE(player.Playing());
    EXPECT_FALSE(ProcessExists(last));
}

TEST(MediaPlayer, APlayerThatEndsBeforePlayingOrFailsAfterCannotStartAndOneThatPlayedCan) {
    korvane::test::TemporaryFolder folder;
    const std::string notMedia = folder.Join("notes.avi");
    std::ofstream(notMedia) << "no video in here\n";
    struct Case {
        std::string program;
        std::vector<std::string> arguments;
        int cannotStart;
    };
    const Case cases[] = {
        // The real player, given a file it cannot play.
        {"mpv", {"--ao=null", "--vo=null"}, 1},
        {"/nonexistent/player", {}, 1},
        // Stand-ins: one that shows a "%" before it ends, one that shows none.
        {WriteScript(folder, "played.sh", "echo 'korvane-playing 0%'\n"), {}, 0},
        // One that shows a "%" and then gives up, as mpv does with a sound
        // where there is no sound device.
        {WriteScript(folder, "gave-up.sh", "echo 'korvane-playing 0%'\nexit 2\n"), {}, 1},
        {WriteScript(folder, "failed.sh", "echo 'Failed to recognize file format.'\n"), {}, 1},
    };
    for (const Case& c : cases) {
        std::atomic<int> cannotStart{0};
        MediaPlayer player(c.program, c.arguments);
        player.PlayVideo(notMedia, 0, 0, 0, 320, 180, [&] { ++cannotStart; });
        ASSERT_TRUE(EndsWithin(player, std::chrono::seconds(30))) << c.program;
        EXPECT_EQ(cannotStart.load(), c.cannotStart) << c.program;
    }
}

}  // namespace
}  // namespace korvane::app
