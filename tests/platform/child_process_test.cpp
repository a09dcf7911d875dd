#include "platform/child_process.h"

#include <gtest/gtest.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <thread>

#include "support/fixtures.h"

namespace korvane::platform {
namespace {

using Clock = ChildProcess::Clock;

bool ProcessExists(pid_t pid) {
    // A zombie is gone for good: only its entry waits to be reaped.
    std::ifstream status("/proc/" + std::to_string(pid) + "/stat");
    std::string pidText, name, state;
    return static_cast<bool>(status >> pidText >> name >> state) && state != "Z";
}

// A killed process that is not our child dies when the kernel next runs it,
// which on a busy machine can be a moment after kill() returns.
bool ProcessEndsSoon(pid_t pid) {
    for (int attempt = 0; attempt < 1000 && ProcessExists(pid); ++attempt) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return !ProcessExists(pid);
}

std::string WriteScript(const test::TemporaryFolder& folder, const std::string& name,
                        const std::string& body) {
    const std::string path = folder.Join(name);
    std::ofstream(path) << "#!/bin/sh\n" << body;
    ::chmod(path.c_str(), 0700);
    return path;
}

TEST(ChildProcess, PassesEachArgumentAsItIsWithoutAShell) {
    ChildProcess program;
    // Words a shell would split, expand or run stay one argument each.
    ASSERT_EQ(program.Start({"printf", "[%s]", "a b", "$(touch x); echo y", "*", "'q'"},
                            {"KORVANE_PROBE=1"}),
              kSuccess);
    std::string output;
    EXPECT_TRUE(program.ReadAll(output, Clock::now() + std::chrono::seconds(10)));
    EXPECT_EQ(output, "[a b][$(touch x); echo y][*]['q']");
    EXPECT_EQ(program.Wait(Clock::now() + std::chrono::seconds(10)), 0);
    EXPECT_EQ(program.Id(), 0);
}

TEST(ChildProcess, RunsTheProgramItselfWithItsEnvironmentAndBothOutputsInOnePipe) {
    ChildProcess sleeper;
    ASSERT_EQ(sleeper.Start({"sleep", "30"}), kSuccess);
    // The process is the program, not a shell that runs it (once the
    // kernel has finished starting it: the link may name the test a moment
    // longer).
    const std::string exe = "/proc/" + std::to_string(sleeper.Id()) + "/exe";
    for (int attempt = 0;
         attempt < 1000 && std::filesystem::read_symlink(exe).filename() != "sleep"; ++attempt) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_EQ(std::filesystem::read_symlink(exe).filename(), "sleep");
    sleeper.End();

    test::TemporaryFolder folder;
    const std::string script = WriteScript(folder, "both.sh",
                                           "echo \"out $KORVANE_PROBE\"; echo err >&2; read x; "
                                           "echo \"stdin gave $?\"; exit 3\n");
    ChildProcess program;
    ASSERT_EQ(program.Start({script}, {"KORVANE_PROBE=given"}), kSuccess);
    std::string output;
    EXPECT_TRUE(program.ReadAll(output, Clock::now() + std::chrono::seconds(10)));
    // Standard input is /dev/null: read ends at once with a failure.
    EXPECT_EQ(output, "out given\nerr\nstdin gave 1\n");
    EXPECT_EQ(program.Wait(Clock::now() + std::chrono::seconds(10)), 3);
}

TEST(ChildProcess, TheProgramGetsNoOtherFileOfTheCaller) {
    test::TemporaryFolder folder;
    // Open without close-on-exec, as a library might leave a file.
    const int inherited = ::open(folder.Join("lock").c_str(), O_CREAT | O_RDWR, 0600);
    ASSERT_GE(inherited, 3);
    ChildProcess program;
    ASSERT_EQ(program.Start({"ls", "/proc/self/fd"}), kSuccess);
    std::string output;
    EXPECT_TRUE(program.ReadAll(output, Clock::now() + std::chrono::seconds(10)));
    ::close(inherited);
    // Standard input, output and error, and the descriptor ls reads the
    // folder through.
    EXPECT_EQ(output, "0\n1\n2\n3\n");
}

TEST(ChildProcess, AProgramThatIsMissingGivesFileNotFound) {
    ChildProcess program;
    EXPECT_EQ(program.Start({"/nonexistent/korvane-no-such-program"}), kErrorFileNotFound);
    EXPECT_EQ(program.Id(), 0);
    EXPECT_EQ(program.Start({}), kErrorInvalidParameter);
}

TEST(ChildProcess, EndingAProgramEndsWhatItStartedAndIgnoresTerm) {
    test::TemporaryFolder folder;
    // It starts a second program, tells its id, and ignores SIGTERM.
    const std::string script =
        WriteScript(folder, "stubborn.sh",
                    "trap '' TERM\nsleep 30 &\necho \"$!\"\nwhile :; do sleep 1; done\n");
    ChildProcess program;
    ASSERT_EQ(program.Start({script}), kSuccess);
    const pid_t leader = program.Id();
    std::string output;
    while (output.find('\n') == std::string::npos &&
           program.ReadSome(output, Clock::now() + std::chrono::seconds(10))) {
    }
    const pid_t started = std::stoi(output);
    ASSERT_TRUE(ProcessExists(leader));
    ASSERT_TRUE(ProcessExists(started));
    program.End();
    EXPECT_EQ(program.Id(), 0);
    EXPECT_FALSE(ProcessExists(leader));
    EXPECT_TRUE(ProcessEndsSoon(started));
}

TEST(ChildProcess, ReadingStopsAtTheDeadlineAndTheDestructorEndsTheProgram) {
    pid_t pid = 0;
    {
        ChildProcess program;
        ASSERT_EQ(program.Start({"sleep", "30"}), kSuccess);
        pid = program.Id();
        std::string output;
        EXPECT_FALSE(program.ReadAll(output, Clock::now() + std::chrono::milliseconds(100)));
        EXPECT_FALSE(program.Wait(Clock::now()).has_value());
        EXPECT_TRUE(ProcessExists(pid));
    }
    EXPECT_FALSE(ProcessExists(pid));
}

}  // namespace
}  // namespace korvane::platform
