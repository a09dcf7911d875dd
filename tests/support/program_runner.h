#pragma once

#include <map>
#include <string>
#include <vector>

namespace korvane::test {

struct ProgramResult {
    int exitStatus = -1;  // 128 + signal number when killed by a signal
    std::string standardOutput;
    std::string standardError;
};

// Runs a program with an argument vector (no shell) and extra environment
// variables, and waits for it.
ProgramResult RunProgram(const std::vector<std::string>& arguments,
                         const std::map<std::string, std::string>& environment = {});

// The command-line program of this build.
std::string CliPath();

}  // namespace korvane::test
