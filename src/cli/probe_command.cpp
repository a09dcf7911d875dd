/*
 * Implements the probe subcommand. RunProbe probes the source and fills a ProbeReport with the
 * recognised file system, the sector size and count, and the engine classes chosen for a quick and
 * a deep scan. It then prints the report as text or as one JSON object. For an image file whose
 * partition table reads, it also prints each partition and free stretch, with the source argument
 * that scans it alone. A probe that fell short still prints its report, with the reason, before
 * exiting as unreadable.
 */
#include "cli/probe_command.h"

#include <cstdio>
#include <memory>
#include <nlohmann/json.hpp>

#include "app/image_layout.h"
#include "cli/exit_codes.h"
#include "cli/json_line.h"
#include "cli/messages.h"
#include "cli/source_argument.h"

namespace korvane::cli {
namespace {

// The engine class names stay null when no engine fits, and then print as JSON null or "none".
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
        // The "reason" key is added only when a reason is set, so a complete probe's object has no
        // such field.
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

const char* SchemeName(layout::PartitionScheme scheme) {
    return scheme == layout::PartitionScheme::kGpt ? "GPT" : "MBR";
}

// The partitions and free stretches of a whole-disk image, each with the
// source argument that scans it on its own.
void PrintImageLayout(const SourceSpec& source, const app::ImageLayout& imageLayout, bool json) {
    // The scan argument for one area: a partition becomes "SOURCE@N" and a free stretch becomes
    // "SOURCE@free:N". For example, "disk.img@2" and "disk.img@free:1".
    const auto argument = [&source](const app::ImageArea& area) {
        return source.text + (area.kind == app::ImageArea::Kind::kPartition ? "@" : "@free:") +
               std::to_string(area.number);
    };
    if (json) {
        nlohmann::ordered_json areas = nlohmann::ordered_json::array();
        for (const app::ImageArea& area : imageLayout.areas) {
            const bool partition = area.kind == app::ImageArea::Kind::kPartition;
            // Unallocated areas report "none" as their file system, while partitions report the
            // name found in them.
            areas.push_back({{"name", app::ImageLayout::AreaName(area)},
                             {"kind", partition ? "partition" : "unallocated"},
                             {"number", area.number},
                             {"firstSector", area.firstSector},
                             {"sectorCount", area.sectorCount},
                             {"type", area.typeName},
                             {"filesystem", partition ? area.fileSystem : "none"},
                             {"source", argument(area)}});
        }
        // The layout is a second JSON line, after the probe report's line.
        PrintJsonLine({{"source", source.text},
                       {"partitionTable", SchemeName(imageLayout.scheme)},
                       {"tableSectorSize", imageLayout.sectorSize},
                       {"partitions", areas},
                       {"notes", imageLayout.notes}});
        return;
    }
    std::printf("partitions:    %s, %u-byte sectors\n", SchemeName(imageLayout.scheme),
                imageLayout.sectorSize);
    for (const app::ImageArea& area : imageLayout.areas) {
        const bool partition = area.kind == app::ImageArea::Kind::kPartition;
        std::printf("  %-6s first %-10llu count %-10llu %-22s %-8s %s\n",
                    app::ImageLayout::AreaName(area).c_str(),
                    static_cast<unsigned long long>(area.firstSector),
                    static_cast<unsigned long long>(area.sectorCount),
                    partition ? area.typeName.c_str() : "unallocated",
                    partition ? area.fileSystem.c_str() : "-", argument(area).c_str());
    }
    for (const std::string& note : imageLayout.notes) {
        std::printf("note:          %s\n", note.c_str());
    }
}

}  // namespace

int RunProbe(const ProbeOptions& options) {
    int exitCode = kExitSuccess;
    // When ProbeSource returns nothing, the exit status it placed in exitCode is returned as is.
    const std::optional<app::ProbedSource> probed = ProbeSource(options.source, exitCode);
    if (!probed) return exitCode;

    // Recognition looks at what arrived; the rest of a short probe is zeros.
    const app::AreaProbe& probe = probed->probe;
    ProbeReport report;
    report.filesystem = layout::FileSystemName(probe.bytes);
    // A sector size declared in the boot sector takes precedence. Zero, meaning none is declared,
    // falls back to the device's sector size.
    const std::uint32_t declared = layout::BootSectorBytesPerSector(probe.bytes);
    report.sectorSize = declared != 0 ? declared : probe.deviceSectorSize;
    // Whole sectors, rounded down; for example, 1,000,000 bytes at 512 bytes per sector gives
    // 1953.
    report.sectorCount = probed->areaBytes / report.sectorSize;
    // A short probe prints its report with the engines left null, then writes the same reason to
    // standard error and exits with kExitSourceUnreadable.
    if (!probed->complete) {
        report.reason = app::TooShortReason(*probed);
        Print(probed->source, report, options.json);
        PrintError("'" + probed->source.text + "' is too short to scan: " + report.reason);
        return kExitSourceUnreadable;
    }
    // The same probe bytes are recognised once, and that kind picks the engine for both scan
    // modes.
    const layout::FileSystemKind kind = layout::RecognizeFileSystem(probe.bytes);
    report.quickEngine = app::ChooseEngine(kind, app::ScanMode::kQuick).className;
    report.deepEngine = app::ChooseEngine(kind, app::ScanMode::kDeep).className;
    Print(probed->source, report, options.json);
    const SourceSpec& source = probed->source;
    // Only image files are examined for a partition table. The layout prints only when it has a
    // scheme or notes; a failed read prints nothing more and the exit status is still
    // kExitSuccess.
    app::ImageLayout imageLayout;
    if (source.kind == SourceSpec::Kind::kImage &&
        app::ReadImageLayout(source.imagePath, imageLayout) == platform::kSuccess &&
        (imageLayout.scheme != layout::PartitionScheme::kNone || !imageLayout.notes.empty())) {
        PrintImageLayout(source, imageLayout, options.json);
    }
    return kExitSuccess;
}

Command AddProbeCommand(CLI::App& app) {
    auto options = std::make_shared<ProbeOptions>();
    CLI::App* command = app.add_subcommand(
        "probe", "Recognise the file system of a source and name the engines that would scan it");
    command->add_option("SOURCE", options->source, kSourceHelp)->required();
    command->add_flag("--json", options->json, "One JSON object on standard output");
    return {command, [options] { return RunProbe(*options); }};
}

}  // namespace korvane::cli
