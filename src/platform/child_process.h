#pragma once

#include <sys/types.h>

#include <chrono>
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "platform/errors.h"

namespace korvane::platform {

// An outside program started by an argument vector, never through a shell:
// what it writes to standard output and error comes through one pipe, its
// standard input is /dev/null. It leads a process group of its own, so that
// ending it ends whatever it started too. The destructor ends and reaps it:
// no program started here outlives its object.
class ChildProcess {
public:
    using Clock = std::chrono::steady_clock;

    ChildProcess() = default;
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    // Starts arguments[0] (a path, or a name looked for on the PATH) with the
    // arguments; environment entries ("NAME=value") are added to the
    // program's own environment, replacing those of the same name. A
    // program that cannot be started gives its error (2 when it is not
    // found). A running program is ended first.
    Status Start(const std::vector<std::string>& arguments,
                 const std::vector<std::string>& environment = {});

    // The process id while it runs, else 0.
    pid_t Id() const { return pid_; }

    // What the program wrote since the last call, waiting until something
    // comes or the deadline passes. Gives false once the program closed its
    // output (it ended) and nothing more is left to read.
    bool ReadSome(std::string& output, Clock::time_point deadline);

    // Everything the program writes until it closes its output, at most
    // limit bytes kept (the rest is read and dropped). Gives false when the
    // deadline passed first; the program still runs then.
    bool ReadAll(std::string& output, Clock::time_point deadline,
                 std::size_t limit = 16 * 1024 * 1024);

    // Waits until the program ends or the deadline passes; its exit status
    // (128 + signal for one ended by a signal), or none while it runs.
    std::optional<int> Wait(Clock::time_point deadline);

    // Ends the program's process group: SIGTERM, then SIGKILL when it has
    // not ended within a short grace time; reaps it.
    void End();

private:
    void ClosePipe();

    pid_t pid_ = 0;
    int output_ = -1;
    std::optional<int> exitStatus_;
};

}  // namespace korvane::platform
