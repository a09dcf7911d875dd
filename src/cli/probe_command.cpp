#include "cli/probe_command.h"

#include <cstdio>
#include <memory>
#include <nlohmann/json.hpp>

#include "cli/exit_codes.h"
#include "cli/json_line.h"
#include "cli/messages.h"
#include "cli/source_argument.h"

namespace korvane::cli {
namespace {

struct ProbeReport {
    std::string filesystem;
    std::uint32_t sectorSize = 0;
    std::uint64_t sectorCount = 0;
    const char* quickEngine = nullptr;
    const char* deepEngine = nullptr;
    std::string reason;  // why no engine can be made, when the probe fell short
};

nlohmann::ordered_json EngineName(const char* className) {
    return className != nullptr ? nlohmann::ordered_json(className) : nlohmann::ordered_json();
}

void Print(const SourceSpec& source, const ProbeReport& report, bool json) {
    if (json) {
        nlohmann::ordered_json line = {
            {"source", source.text},
            {"filesystem", report.filesystem},
            {"sectorSize", report.sectorSize},
            {"sectorCount", report.sectorCount},
            {"quickEngine", EngineName(report.quickEngine)},
            {"deepEngine", EngineName(report.deepEngine)},
        };
        if (!report.reason.empty()) line["reason"] = report.reason;
        PrintJsonLine(line);
        return;
    }
    const auto name = [](const char* className) { return className ? className : "none"; };
    std::printf("source:        %s\n", source.text.c_str());
    std::printf("file system:   %s\n", report.filesystem.c_str());
    std::printf("sector size:   %u\n", report.sectorSize);
    std::printf("sector count:  %llu\n", static_cast<unsigned long long>(report.sectorCount));
    std::printf("quick engine:  %s\n", name(report.quickEngine));
    std::printf("deep engine:   %s\n", name(report.deepEngine));
    if (!report.reason.empty()) std::printf("note:          %s\n", report.reason.c_str());
}

}  // namespace

int RunProbe(const ProbeOptions& options) {
    int exitCode = kExitSuccess;
    const std::optional<app::ProbedSource> probed = ProbeSource(options.source, exitCode);
    if (!probed) return exitCode;

    // Recognition looks at what arrived; the rest of a short probe is zeros.
    const app::AreaProbe& probe = probed->probe;
    ProbeReport report;
    report.filesystem = layout::FileSystemName(probe.bytes);
    const std::uint32_t declared = layout::BootSectorBytesPerSector(probe.bytes);
    report.sectorSize = declared != 0 ? declared : probe.deviceSectorSize;
    report.sectorCount = probed->areaBytes / report.sectorSize;
    if (!probed->complete) {
        report.reason = app::TooShortReason(*probed);
        Print(probed->source, report, options.json);
        PrintError("'" + probed->source.text + "' is too short to scan: " + report.reason);
        return kExitSourceUnreadable;
    }
    const layout::FileSystemKind kind = layout::RecognizeFileSystem(probe.bytes);
    report.quickEngine = app::ChooseEngine(kind, app::ScanMode::kQuick).className;
    report.deepEngine = app::ChooseEngine(kind, app::ScanMode::kDeep).className;
    Print(probed->source, report, options.json);
    return kExitSuccess;
}

Command AddProbeCommand(CLI::App& app) {
    auto options = std::make_shared<ProbeOptions>();
    CLI::App* command = app.add_subcommand(
        "probe", "Recognise the file system of a source and name the engines that would scan it");
    command->add_option("SOURCE", options->source, kSourceHelp)
        ->required();
    command->add_flag("--json", options->json, "One JSON object on standard output");
    return {command, [options] { return RunProbe(*options); }};
}

}  // namespace korvane::cli
