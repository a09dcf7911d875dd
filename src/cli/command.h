#pragma once

#include <CLI/CLI.hpp>

#include <functional>

namespace korvane::cli {

// A subcommand of korvane-cli and what runs it once its arguments are
// parsed; run returns the exit status.
struct Command {
    CLI::App* subcommand = nullptr;
    std::function<int()> run;
};

}  // namespace korvane::cli
