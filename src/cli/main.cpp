/*
 * Entry point of korvane-cli. It registers the five subcommands, requires exactly one, parses the
 * arguments and runs the handler of the parsed subcommand, whose return value becomes the exit
 * status.
 */
#include <CLI/CLI.hpp>

#include <vector>

#include "cli/command.h"
#include "cli/disks_command.h"
#include "cli/exit_codes.h"
#include "cli/image_command.h"
#include "cli/probe_command.h"
#include "cli/sessions_command.h"
#include "cli/scan_command.h"

int main(int argc, char** argv) {
    using namespace korvane::cli;

    CLI::App app("Korvane: finds lost files on disks and disk images and copies them to safety.",
                 "korvane-cli");
    app.set_version_flag("--version", "korvane-cli " KORVANE_VERSION);
    app.require_subcommand(1);

    const std::vector<Command> commands = {
        AddProbeCommand(app),
        AddDisksCommand(app),
        AddImageCommand(app),
        AddSessionsCommand(app),
        AddScanCommand(app),
    };

    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& error) {
        // app.exit prints the help, the version or the parse error. A zero result, as for --help
        // or --version, becomes kExitSuccess; anything else becomes kExitBadArguments.
        return app.exit(error) == 0 ? kExitSuccess : kExitBadArguments;
    }
    for (const Command& command : commands) {
        if (command.subcommand->parsed()) return command.run();
    }
    // Reached only if no registered subcommand reports being parsed.
    return kExitBadArguments;
}
