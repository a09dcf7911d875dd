/*
 * Runs a child program through posix_spawn with its standard output and error on two pipes, and
 * collects both into a ProgramResult. The constructor spawns the child and keeps the read ends.
 * Pump polls both, appends whatever is ready and closes a pipe at end of file or on error;
 * WaitForError and Finish both just repeat it. Finish drains both pipes before reaping the child,
 * then clears child_ so the destructor will not kill it. A RunningProgram dropped before Finish is
 * killed and reaped instead.
 */
#include "support/program_runner.h"

#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstring>
#include <stdexcept>

extern char** environ;

namespace korvane::test {
namespace {

// Inherited variables that extra also names are left out before extra is appended, so extra {LANG:
// C} replaces LANG rather than adding a second entry.
std::vector<std::string> MergedEnvironment(const std::map<std::string, std::string>& extra) {
    std::vector<std::string> merged;
    for (char** entry = environ; *entry != nullptr; ++entry) {
        const std::string text = *entry;
        // An entry without '=' takes its whole text as its name, because find returns npos.
        const std::string name = text.substr(0, text.find('='));
        if (!extra.contains(name)) merged.push_back(text);
    }
    for (const auto& [name, value] : extra) merged.push_back(name + "=" + value);
    return merged;
}

// The pointers point into texts, so texts must stay alive and unresized while they are in use; the
// trailing null ends the argv or envp list.
std::vector<char*> Pointers(std::vector<std::string>& texts) {
    std::vector<char*> pointers;
    for (auto& text : texts) pointers.push_back(text.data());
    pointers.push_back(nullptr);
    return pointers;
}

}  // namespace

RunningProgram::RunningProgram(const std::vector<std::string>& arguments,
                               const std::map<std::string, std::string>& environment) {
    int outPipe[2], errPipe[2];
    if (::pipe(outPipe) != 0 || ::pipe(errPipe) != 0) throw std::runtime_error("pipe failed");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The write ends become the child's stdout and stderr, and the read ends are closed in the
    // child, so only the parent reads them.
    posix_spawn_file_actions_adddup2(&actions, outPipe[1], STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, errPipe[1], STDERR_FILENO);
    posix_spawn_file_actions_addclose(&actions, outPipe[0]);
    posix_spawn_file_actions_addclose(&actions, errPipe[0]);
    // Whatever the test runner ignores, Ctrl-C reaches the program.
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t interrupt;
    sigemptyset(&interrupt);
    sigaddset(&interrupt, SIGINT);
    // SETSIGDEF resets SIGINT to its default in the child, because an ignored signal would
    // otherwise stay ignored across exec.
    posix_spawnattr_setsigdefault(&attributes, &interrupt);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF);

    // Copied because Pointers needs mutable strings. argv[0] is used as the path itself, since
    // posix_spawn does no PATH search.
    std::vector<std::string> argumentTexts = arguments;
    std::vector<std::string> environmentTexts = MergedEnvironment(environment);
    std::vector<char*> argv = Pointers(argumentTexts);
    std::vector<char*> envp = Pointers(environmentTexts);
    const int spawned =
        ::posix_spawn(&child_, argv[0], &actions, &attributes, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    ::close(outPipe[1]);
    ::close(errPipe[1]);
    output_ = outPipe[0];
    error_ = errPipe[0];
    // The read ends are closed before throwing, because no destructor runs after a constructor
    // throws.
    if (spawned != 0) {
        ::close(output_);
        ::close(error_);
        throw std::runtime_error("cannot start " + arguments[0] + ": " + std::strerror(spawned));
    }
}

RunningProgram::~RunningProgram() {
    // child_ is still positive only when Finish was never called.
    if (child_ > 0) {
        ::kill(child_, SIGKILL);
        ::waitpid(child_, nullptr, 0);
    }
    if (output_ >= 0) ::close(output_);
    if (error_ >= 0) ::close(error_);
}

void RunningProgram::Signal(int signal) { ::kill(child_, signal); }

bool RunningProgram::Pump() {
    // A closed stream has fd -1, which poll ignores and the loop below skips.
    std::array<pollfd, 2> streams{{{output_, POLLIN, 0}, {error_, POLLIN, 0}}};
    std::array<int*, 2> descriptors{&output_, &error_};
    std::array<std::string*, 2> sinks{&result_.standardOutput, &result_.standardError};
    if (output_ < 0 && error_ < 0) return false;
    // A timeout of -1 waits until something is ready. A poll error ends pumping, just as if both
    // pipes were closed.
    if (::poll(streams.data(), streams.size(), -1) < 0) return false;
    for (std::size_t i = 0; i < streams.size(); ++i) {
        if (streams[i].fd < 0 || streams[i].revents == 0) continue;
        char buffer[4096];
        const ssize_t count = ::read(streams[i].fd, buffer, sizeof buffer);
        // A read of 0 (end of file) or an error closes that pipe and marks it -1.
        if (count > 0) {
            sinks[i]->append(buffer, static_cast<std::size_t>(count));
        } else {
            ::close(*descriptors[i]);
            *descriptors[i] = -1;
        }
    }
    return true;
}

bool RunningProgram::WaitForError(const std::string& text) {
    // The whole collected stderr is searched each time, so text split across two reads is still
    // found.
    while (result_.standardError.find(text) == std::string::npos) {
        if (!Pump()) return false;
    }
    return true;
}

ProgramResult RunningProgram::Finish() {
    // The loop has no body; it repeats until both pipes are closed.
    while (Pump()) {
    }
    int status = 0;
    ::waitpid(child_, &status, 0);
    child_ = -1;
    // A normal exit gives its code; death by signal gives 128 plus the signal number, so SIGKILL
    // (9) gives 137.
    result_.exitStatus = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return result_;
}

ProgramResult RunProgram(const std::vector<std::string>& arguments,
                         const std::map<std::string, std::string>& environment) {
    // Finish has cleared child_ by the time the temporary is destroyed, so the destructor kills
    // nothing.
    return RunningProgram(arguments, environment).Finish();
}

std::string CliPath() { return KORVANE_CLI_PATH; }

}  // namespace korvane::test
