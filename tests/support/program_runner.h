#pragma once

#include <sys/types.h>

#include <map>
#include <string>
#include <vector>

namespace korvane::test {

struct ProgramResult {
    int exitStatus = -1;  // 128 + signal number when killed by a signal
    std::string standardOutput;
    std::string standardError;
};

// A program started with an argument vector (no shell) and extra
// environment variables, with Ctrl-C at its default action. The destructor
// kills and reaps a program that was not finished.
class RunningProgram {
public:
    RunningProgram(const std::vector<std::string>& arguments,
                   const std::map<std::string, std::string>& environment = {});
    ~RunningProgram();
    RunningProgram(const RunningProgram&) = delete;
    RunningProgram& operator=(const RunningProgram&) = delete;

    void Signal(int signal);
    // Reads standard error until it holds text; false when the program
    // closed it first.
    bool WaitForError(const std::string& text);
    // Reads both outputs to their end and waits for the program.
    ProgramResult Finish();

private:
    // Moves what is ready on the open pipes into result_; false once both
    // are closed.
    bool Pump();

    pid_t child_ = -1;
    int output_ = -1;
    int error_ = -1;
    ProgramResult result_;
};

// Runs a program to its end.
ProgramResult RunProgram(const std::vector<std::string>& arguments,
                         const std::map<std::string, std::string>& environment = {});

// The command-line program of this build.
std::string CliPath();

}  // namespace korvane::test
