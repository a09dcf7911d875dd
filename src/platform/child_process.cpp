/*
 * Runs a helper program with its input from /dev/null and its output and errors joined into one
 * pipe, reads that pipe until a deadline, and reaps or ends the program. Start ends any earlier
 * program first. ReadSome and ReadAll drain the pipe until end of file closes it. Wait polls
 * waitpid and keeps the exit status. End signals the program's whole process group, first with
 * SIGTERM and then, after a grace period, with SIGKILL. The destructor calls End, so a running
 * program is ended together with its object.
 */
#include "platform/child_process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <map>
#include <thread>

extern char** environ;

namespace korvane::platform {
namespace {

// How long a program may take to end after SIGTERM before it is killed.
constexpr auto kTermGrace = std::chrono::milliseconds(500);
// The pause between waitpid checks while waiting for the program to end.
constexpr auto kReapPoll = std::chrono::milliseconds(5);

// A normal exit gives its exit code; death by a signal gives 128 plus the signal number, as shells
// report it, so SIGKILL (9) gives 137. Anything else is returned raw.
int StatusOfWait(int raw) {
    if (WIFEXITED(raw)) return WEXITSTATUS(raw);
    if (WIFSIGNALED(raw)) return 128 + WTERMSIG(raw);
    return raw;
}

// The program's environment: the own one, with the given entries added or
// replacing those of the same name.
std::vector<std::string> MergedEnvironment(const std::vector<std::string>& additions) {
    // Keyed by the text before the first '='; a later entry replaces an earlier one, and the
    // result comes out sorted by name.
    std::map<std::string, std::string> byName;
    const auto add = [&](const std::string& entry) {
        byName[entry.substr(0, entry.find('='))] = entry;
    };
    for (char** entry = environ; entry != nullptr && *entry != nullptr; ++entry) add(*entry);
    for (const std::string& entry : additions) add(entry);
    std::vector<std::string> merged;
    for (auto& [name, entry] : byName) merged.push_back(std::move(entry));
    return merged;
}

// The pointers point into the strings' own buffers and are valid only while texts lives unchanged;
// the trailing null ends the list as argv and envp require.
std::vector<char*> PointersTo(std::vector<std::string>& texts) {
    std::vector<char*> pointers;
    for (std::string& text : texts) pointers.push_back(text.data());
    pointers.push_back(nullptr);
    return pointers;
}

int MillisecondsUntil(ChildProcess::Clock::time_point deadline) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - ChildProcess::Clock::now());
    // Clamped to 0 through 60,000 ms, so a past deadline polls without waiting and a distant one,
    // even time_point::max, still fits in an int.
    return static_cast<int>(std::clamp<std::int64_t>(left.count(), 0, 60'000));
}

}  // namespace

ChildProcess::~ChildProcess() { End(); }

Status ChildProcess::Start(const std::vector<std::string>& arguments,
                           const std::vector<std::string>& environment) {
    // Clearing the old status keeps Wait from reporting the previous program's exit.
    End();
    exitStatus_.reset();
    if (arguments.empty()) return kErrorInvalidParameter;
    int pipeEnds[2];
    // Close-on-exec keeps these pipe ends out of other programs; the child gets the write end
    // through dup2, which does not copy the flag.
    if (::pipe2(pipeEnds, O_CLOEXEC) != 0) return LastErrorStatus();

    posix_spawn_file_actions_t actions;
    posix_spawnattr_t attributes;
    posix_spawn_file_actions_init(&actions);
    posix_spawnattr_init(&attributes);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], STDERR_FILENO);
    // Nothing else of this program's: no lock, socket or open disk of it
    // may live on in a program that outlasts a moment.
    posix_spawn_file_actions_addclosefrom_np(&actions, STDERR_FILENO + 1);
    // Its own process group, and the default signal dispositions and an
    // empty signal mask whatever the calling thread blocks.
    sigset_t defaults;
    sigset_t empty;
    // A full set gives every signal its default disposition in the child.
    sigfillset(&defaults);
    sigemptyset(&empty);
    posix_spawnattr_setpgroup(&attributes, 0);
    posix_spawnattr_setsigdefault(&attributes, &defaults);
    posix_spawnattr_setsigmask(&attributes, &empty);
    posix_spawnattr_setflags(
        &attributes, POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);

    // Copies are made because posix_spawnp takes non-const char pointers.
    std::vector<std::string> argumentTexts = arguments;
    std::vector<std::string> environmentTexts = MergedEnvironment(environment);
    std::vector<char*> argv = PointersTo(argumentTexts);
    std::vector<char*> envp = PointersTo(environmentTexts);
    pid_t pid = 0;
    const int error =
        ::posix_spawnp(&pid, argv[0], &actions, &attributes, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    ::close(pipeEnds[1]);
    if (error != 0) {
        ::close(pipeEnds[0]);
        // posix_spawnp returns the error number itself instead of setting errno.
        return StatusFromErrno(error);
    }
    pid_ = pid;
    output_ = pipeEnds[0];
    return kSuccess;
}

// Returns true while the pipe stays open, also when the deadline passes with no data; returns
// false once end of file or a read error has closed it. Appends at most one 4,096-byte read per
// call.
bool ChildProcess::ReadSome(std::string& output, Clock::time_point deadline) {
    if (output_ < 0) return false;
    for (;;) {
        pollfd watched{.fd = output_, .events = POLLIN};
        const int ready = ::poll(&watched, 1, MillisecondsUntil(deadline));
        // An interrupted poll is retried, and its timeout is worked out again from the deadline.
        if (ready < 0 && errno == EINTR) continue;
        if (ready <= 0) return true;
        char buffer[4096];
        const ssize_t count = ::read(output_, buffer, sizeof buffer);
        if (count < 0 && errno == EINTR) continue;
        if (count <= 0) {
            ClosePipe();
            return false;
        }
        output.append(buffer, static_cast<std::size_t>(count));
        return true;
    }
}

bool ChildProcess::ReadAll(std::string& output, Clock::time_point deadline, std::size_t limit) {
    std::string piece;
    while (output_ >= 0) {
        // False when the deadline passes before end of file; the output read so far is kept.
        if (Clock::now() >= deadline) return false;
        piece.clear();
        ReadSome(piece, deadline);
        // Bytes past the limit are still read but dropped, so the child never blocks on a full
        // pipe: with limit 10, output 8 and a 5-byte piece, 2 bytes are appended.
        output.append(piece, 0, std::min(piece.size(), limit - std::min(limit, output.size())));
    }
    return true;
}

std::optional<int> ChildProcess::Wait(Clock::time_point deadline) {
    while (pid_ > 0) {
        int raw = 0;
        const pid_t done = ::waitpid(pid_, &raw, WNOHANG);
        // ECHILD means the child was already reaped; its status is then taken as death by SIGKILL,
        // 137.
        if (done == pid_ || (done < 0 && errno == ECHILD)) {
            exitStatus_ = done == pid_ ? StatusOfWait(raw) : 128 + SIGKILL;
            pid_ = 0;
            break;
        }
        if (Clock::now() >= deadline) return std::nullopt;
        std::this_thread::sleep_for(kReapPoll);
    }
    // Once the program is reaped, each later call returns the same stored status; with no program
    // started and none stored, the result is nullopt.
    return exitStatus_;
}

void ChildProcess::End() {
    if (pid_ > 0) {
        // The group's id is the program's own: it leads the group.
        const pid_t group = pid_;
        ::kill(-group, SIGTERM);
        // Wait gives nullopt when the grace period ends before the program has exited.
        if (!Wait(Clock::now() + kTermGrace)) {
            ::kill(-group, SIGKILL);
            // After SIGKILL, the wait has no time limit.
            Wait(Clock::time_point::max());
        }
        // Whatever it started and left behind in its group.
        ::kill(-group, SIGKILL);
    }
    // The pipe is closed even when no program was running.
    ClosePipe();
}

void ChildProcess::ClosePipe() {
    if (output_ >= 0) ::close(output_);
    output_ = -1;
}

}  // namespace korvane::platform
