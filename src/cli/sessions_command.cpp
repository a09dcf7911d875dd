/*
 * Lists the deep scans kept in the user's scan log, either as one JSON object per entry or as a
 * block of text lines per entry separated by blank lines. An entry counts as finished when
 * extentLength is zero. Its percent is sectors done over the sector count, capped at 100. Each
 * source is rebuilt in the form the commands take, so it can be passed to scan again.
 */
#include "cli/sessions_command.h"

#include <cstdio>
#include <memory>
#include <nlohmann/json.hpp>

#include "app/image_layout.h"
#include "app/user_scan_log.h"
#include "cli/exit_codes.h"
#include "cli/json_line.h"
#include "results/scan_log.h"

namespace korvane::cli {
namespace {

// The source as the commands take it, so that it can be scanned again.
std::string SourceText(const results::ScanLogEntry& entry) {
    if (!entry.imagePath.empty()) return app::ImageSourceText(entry.imagePath);
    // A volume becomes disk:N:first:count; for example, disk 1 starting at sector 2048 with
    // 1000000 sectors gives "disk:1:2048:1000000".
    return "disk:" + std::to_string(entry.diskNumber) + ":" + std::to_string(entry.firstSector) +
           ":" + std::to_string(entry.sectorCount);
}

bool IsFinished(const results::ScanLogEntry& entry) { return entry.extentLength == 0; }

// A scan of the free sectors alone sweeps fewer than the area holds: a
// finished one is whole all the same.
double Percent(const results::ScanLogEntry& entry) {
    // A finished scan reports 100 even when it swept fewer sectors than the area holds.
    if (IsFinished(entry)) return 100;
    // A zero sector count gives 0 rather than a division by zero.
    if (entry.sectorCount == 0) return 0;
    const double percent =
        100.0 * static_cast<double>(entry.sectorsDone) / static_cast<double>(entry.sectorCount);
    // The percent is capped at 100 when more sectors are counted as done than the area holds.
    return percent > 100 ? 100 : percent;
}

void PrintJson(const results::ScanLogEntry& entry) {
    const nlohmann::ordered_json line = {
        {"source", SourceText(entry)},
        {"kind", entry.imagePath.empty() ? "volume" : "image"},
        {"disk", entry.diskNumber},
        {"firstSector", entry.firstSector},
        {"sectorCount", entry.sectorCount},
        {"imagePath", entry.imagePath},
        {"finished", IsFinished(entry)},
        {"percent", static_cast<double>(static_cast<int>(Percent(entry) * 10)) / 10},
        {"sectorsDone", entry.sectorsDone},
        {"filesFound", entry.filesFound},
        {"extentStart", entry.extentStart},
        {"extentLength", entry.extentLength},
        {"extentDone", entry.extentDone},
        {"volumeStamp", entry.volumeStamp},
        {"imageTime", entry.imageTime},
        {"folder", entry.scanFolder},
    };
    PrintJsonLine(line);
}

void PrintText(const results::ScanLogEntry& entry) {
    std::printf("source:    %s\n", SourceText(entry).c_str());
    // %.1f rounds rather than truncates, so 42.37 prints here as 42.4 while the JSON percent gives
    // 42.3.
    std::printf("state:     %s, %.1f%% (%llu of %llu sectors)\n",
                IsFinished(entry) ? "finished" : "unfinished", Percent(entry),
                static_cast<unsigned long long>(entry.sectorsDone),
                static_cast<unsigned long long>(entry.sectorCount));
    std::printf("files:     %llu\n", static_cast<unsigned long long>(entry.filesFound));
    std::printf("folder:    %s\n", entry.scanFolder.c_str());
}

}  // namespace

int RunSessions(const SessionsOptions& options) {
    const results::CScanLog log = app::OpenUserScanLog();
    const std::vector<results::ScanLogEntry> entries = log.Entries();
    // JSON output prints no line at all when the log is empty.
    if (options.json) {
        for (const results::ScanLogEntry& entry : entries) PrintJson(entry);
        return kExitSuccess;
    }
    if (entries.empty()) {
        // Text output names the log's folder when nothing is saved, so the user knows where scans
        // are looked for.
        std::printf("No saved deep scans in %s\n", log.Folder().c_str());
        return kExitSuccess;
    }
    bool first = true;
    for (const results::ScanLogEntry& entry : entries) {
        // A blank line goes between entries but not before the first one.
        if (!first) std::printf("\n");
        first = false;
        PrintText(entry);
    }
    return kExitSuccess;
}

Command AddSessionsCommand(CLI::App& app) {
    auto options = std::make_shared<SessionsOptions>();
    CLI::App* command = app.add_subcommand(
        "sessions", "List the finished and unfinished deep scans kept for resuming");
    command->add_flag("--json", options->json, "One JSON object per scan on standard output");
    return {command, [options] { return RunSessions(*options); }};
}

}  // namespace korvane::cli
