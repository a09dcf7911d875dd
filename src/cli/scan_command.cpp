/*
 * Runs the scan command. It parses the source and splits a partitioned whole-disk image into its
 * quick-scannable partitions. For each source it prepares a ScanSession, settles resuming, runs
 * the scan under Ctrl-C watching with one shared ProgressLine, and reports problems on standard
 * error. A ResultView over the shared catalogue then prints the finds as a list or a tree, and
 * with --recover-to a RecoverySession copies them. The exit status comes last, from stop flags,
 * the first early end, and the recovery counts.
 */
#include "cli/scan_command.h"

#include <functional>
#include <iostream>
#include <memory>

#include "app/image_layout.h"
#include "app/recovery_session.h"
#include "app/result_view.h"
#include "app/scan_session.h"
#include "app/source_catalogue.h"
#include "app/user_scan_log.h"
#include "cli/exit_codes.h"
#include "cli/found_item_output.h"
#include "cli/interrupt_watch.h"
#include "cli/json_line.h"
#include "cli/messages.h"
#include "cli/progress_line.h"
#include "cli/resume_choice.h"
#include "cli/source_argument.h"
#include "platform/split_text.h"
#include "ui/formatting/display_text.h"
#include "verdict/file_verdict.h"

namespace korvane::cli {
namespace {

void PrintItem(const FoundItem& found, bool json, const nlohmann::ordered_json& extra = {}) {
    if (json) {
        nlohmann::ordered_json line = ItemJson(found);
        // The extra keys are merged into the item's object and overwrite any key of the same name.
        for (const auto& [key, value] : extra.items()) line[key] = value;
        PrintJsonLine(line);
    } else {
        std::cout << ItemLine(found) << '\n';
    }
}

void PrintTree(app::ResultView& view, std::size_t source, bool json) {
    view.WalkTree(source, [json](const FoundItem& item, std::uint32_t level) {
        if (json) {
            PrintItem(item, true, {{"level", level}});
            return;
        }
        // Text lines are indented two spaces per level; a folder ends in a backslash, and a file
        // gets its size and state after tabs.
        std::cout << std::string(2 * level, ' ') << VisibleText(item.name)
                  << (item.isDirectory
                          ? "\\"
                          : "\t" + std::to_string(item.size) + "\t" + StateText(item))
                  << '\n';
    });
}

// What a damaged copy's line says of it.
std::string DamageText(const app::RecoveredFile& file) {
    // A count of unreadable sectors takes precedence; only when it is zero is the damage put down
    // to the checked format.
    if (file.unreadableSectors != 0) {
        return std::to_string(file.unreadableSectors) + " unreadable sectors written as zeros";
    }
    return "its " + file.checkedFormat + " checksums or structure do not hold";
}

void PrintRecovered(const app::RecoveredFile& file, bool json) {
    const bool copied = file.status == platform::kSuccess;
    // Damaged() is tested before the status, so a damaged copy reads "damaged" even with a
    // successful status.
    const char* result = file.Damaged() ? "damaged" : copied ? "recovered" : "failed";
    if (json) {
        PrintItem(*file.item, true,
                  {{"output", file.output},
                   {"status", file.status},
                   {"result", result},
                   {"verdict", copied ? nlohmann::ordered_json(verdict::VerdictName(file.verdict))
                                      : nlohmann::ordered_json()},
                   {"unreadableSectors", file.unreadableSectors}});
        return;
    }
    std::cout << ItemLine(*file.item) << "\t=> " << file.output;
    if (file.Damaged()) {
        std::cout << "\tDAMAGED: " << DamageText(file);
    } else if (copied) {
        std::cout << '\t' << verdict::VerdictName(file.verdict);
    } else {
        std::cout << "\tFAILED: " << file.errorText;
    }
    std::cout << '\n';
}

void PrintRecoverySummary(const app::RecoveryCounts& counts, bool json) {
    // Recovered copies not counted as intact are reported as unknown; for example, 10 recovered
    // and 7 intact give 3 unknown.
    const std::uint64_t unknown = counts.recovered - counts.intact;
    if (json) {
        const nlohmann::ordered_json summary = {{"summary",
                                                 {{"found", counts.found},
                                                  {"recovered", counts.recovered},
                                                  {"intact", counts.intact},
                                                  {"unknown", unknown},
                                                  {"damaged", counts.damaged},
                                                  {"failed", counts.failed}}}};
        PrintJsonLine(summary);
    } else {
        std::cout << "found " << counts.found << " files, recovered " << counts.recovered << " ("
                  << counts.intact << " intact, " << unknown << " unknown), damaged "
                  << counts.damaged << ", failed " << counts.failed << '\n';
    }
}

// The items an engine counts while it scans include folders and the
// finds several engines share: the end's line leaves them to the listing.
std::string ProgressText(const app::ScanProgressEvent& event, bool withItems = true) {
    std::string text = "scanning: " + std::to_string(event.percent) + "%";
    if (event.sectorsTotal != 0) {
        text += ", sectors " + std::to_string(event.sectorsDone) + " / " +
                std::to_string(event.sectorsTotal);
    }
    if (withItems) text += ", " + std::to_string(event.itemsFound) + " items found";
    if (event.secondsLeft >= 0) text += ", " + ui::DurationText(event.secondsLeft) + " left";
    return text;
}

// Runs work while Ctrl-C is watched: the first one asks stop() and says so.
void RunStoppable(ProgressLine& line, const std::function<void()>& work,
                  const std::function<void()>& stop) {
    RunWatchingInterrupts(work, [&] {
        // The stop is requested first, then the open progress line is ended so that the message
        // starts on its own line.
        stop();
        line.Finish();
        PrintError("stopping; Ctrl-C again ends the program at once");
    });
}

std::string DeepScanHint(const std::string& name) {
    return "a deep scan reads every sector instead: korvane-cli scan '" + name + "' --deep";
}

// A boot sector that does not fit its source: said before the scan, as the
// quick scan may miss or misread files and the deep scan ignores the
// geometry.
void ReportBootSectorMisfit(const app::ScanSession::Preparation& preparation,
                            const std::string& name) {
    if (preparation.bootSectorMisfit.empty()) return;
    PrintError("'" + name + "': " + preparation.bootSectorMisfit +
               (preparation.mode == app::ScanMode::kDeep
                    ? "; the deep scan sweeps every sector of the source instead of its geometry"
                    : "; the quick scan may miss or misread files, and " + DeepScanHint(name)));
}

// Why the session could not be prepared, on standard error; the exit status.
int ReportPreparation(const app::ScanSession::Preparation& preparation, const std::string& name) {
    using Problem = app::ScanSession::Problem;
    const char* modeName = preparation.mode == app::ScanMode::kDeep ? "deep" : "quick";
    // Each problem maps to an exit status; kNone yields success, which tells ScanSource that
    // preparation succeeded.
    switch (preparation.problem) {
        case Problem::kNone:
            return kExitSuccess;
        case Problem::kBadSource:
            PrintError(preparation.error);
            return kExitBadArguments;
        case Problem::kUnreadable:
            PrintError(!preparation.error.empty() ? preparation.error
                                                  : SourceErrorMessage(name, preparation.status));
            return kExitSourceUnreadable;
        case Problem::kTooShort:
            PrintError("'" + name + "' is too short to scan: " + preparation.error);
            return kExitSourceUnreadable;
        case Problem::kNoEngine:
            // An unreadable boot sector explains the missing engine, so it is reported in place of
            // the generic message.
            if (preparation.bootSectorUnreadable) {
                PrintError("the boot sector of '" + name +
                           "' could not be read, so no file system can be recognised in it; " +
                           DeepScanHint(name));
                return kExitSourceUnreadable;
            }
            // The misfit and the deep-scan hint are added only when a misfit was found.
            PrintError("no engine makes a " + std::string(modeName) + " scan of '" + name + "' (" +
                       preparation.fileSystemName + ")" +
                       (preparation.bootSectorMisfit.empty()
                            ? std::string()
                            : ": " + preparation.bootSectorMisfit + "; " + DeepScanHint(name)));
            return kExitSourceUnreadable;
        case Problem::kCannotOpen:
            PrintError("cannot open '" + name + "' for a " + modeName + " scan");
            return kExitSourceUnreadable;
    }
    // Reached only for a problem value outside the listed cases.
    return kExitSourceUnreadable;
}

std::vector<std::string> TypeList(const std::string& types) {
    std::vector<std::string> list;
    for (const std::string_view type : platform::SplitText(types, ',')) {
        // Empty pieces are skipped: "jpg,,png," gives jpg and png, and an empty string gives an
        // empty list.
        if (!type.empty()) list.emplace_back(type);
    }
    return list;
}

// What the sweep's bounds left out, so that no file is missed unsaid.
std::string ShortfallText(const engine::ScanShortfall& shortfall, const std::string& name) {
    std::string parts;
    // Only non-zero counts are joined with commas. For example, 0 file entries, 3 folders and 12
    // sectors give "3 folders, 12 directory sectors".
    const auto add = [&parts](std::uint64_t count, const char* what) {
        if (count == 0) return;
        parts += (parts.empty() ? "" : ", ") + std::to_string(count) + " " + what;
    };
    add(shortfall.filesNotKept, "file entries met before their folder could be placed");
    add(shortfall.foldersNotKept, "folders");
    add(shortfall.sectorsNotKept, "directory sectors");
    return "the deep scan of '" + name + "' reached the bounds of its memory and did not keep " +
           parts + ": some files may be missing or lack part of their path";
}

// How the scan of one source went.
struct SourceScan {
    // The exit code is non-success only when the scan never ran; otherwise, stopped and status
    // describe the run.
    int exitCode = kExitSuccess;  // of a source that could not be scanned
    bool stopped = false;
    platform::Status status = platform::kSuccess;
};

// Prepares and runs the scan of one source of the catalogue, saying on
// standard error what went wrong.
SourceScan ScanSource(app::SourceCatalogue& catalogue, std::size_t source,
                      std::optional<app::ScanMode> mode, const ScanOptions& options,
                      ProgressLine& line) {
    const std::string& name = catalogue.Area(source).text;
    app::ScanSession session(catalogue, source);
    const app::ScanSession::Preparation preparation = session.Prepare(mode);
    if (preparation.problem != app::ScanSession::Problem::kNone) {
        // Designated initialisation leaves stopped false and status success, so only exitCode
        // tells the caller to give up.
        return {.exitCode = ReportPreparation(preparation, name)};
    }
    ReportBootSectorMisfit(preparation, name);
    // The destination check runs only when copying is asked for and --force was not given; it
    // happens before any sector is swept.
    if (!options.recoverTo.empty() && !options.force &&
        app::DestinationLiesOnSource(catalogue.Area(source), options.recoverTo)) {
        PrintError("'" + options.recoverTo + "' lies on '" + name +
                   "', the source being scanned: recovered files would overwrite the lost ones; "
                   "choose a folder on another disk, or give --force when the data is elsewhere");
        return {.exitCode = kExitBadArguments};
    }
    // At most one of --resume and --no-resume can be set, since AddScanCommand makes them exclude
    // each other.
    SettleResume(session,
                 options.resume     ? ResumeChoice::kResume
                 : options.noResume ? ResumeChoice::kRestart
                                    : ResumeChoice::kUnsaid,
                 name);

    session.ListLiveFiles(options.all);
    app::ScanSession::Outcome outcome;
    std::optional<app::ScanProgressEvent> last;  // written by the worker, read once it ended
    RunStoppable(
        line,
        [&] {
            outcome = session.Run([&line, &last](const app::ScanProgressEvent& event) {
                // The sweep's first report, with the sectors it has to read,
                // follows the file system's at once.
                const bool newStage = last && last->stage != event.stage;
                last = event;
                if (newStage) {
                    line.ShowNow(ProgressText(event));
                } else if (line.Due()) {
                    line.Show(ProgressText(event));
                }
            });
        },
        [&session] { session.RequestStop(); });
    // After a complete, successful run, the last report is turned into a finished one: 100
    // percent, no time left, sectors done equal to the total. It is shown at once without the item
    // count.
    if (last && !outcome.stopped && outcome.status == platform::kSuccess) {
        last->percent = 100;
        last->secondsLeft = -1;
        last->sectorsDone = last->sectorsTotal;
        line.ShowNow(ProgressText(*last, false));
    }
    // The line is ended before any message below, so no message lands on the redrawn progress
    // line.
    line.Finish();
    if (outcome.stopped) {
        PrintError(preparation.mode == app::ScanMode::kDeep
                       ? "stopped; the next deep scan of this source continues here; what was "
                         "found so far follows"
                       : "stopped; what was found so far follows");
    } else if (outcome.status == platform::kErrorDiskCorrupt) {
        // A boot sector that does not fit was reported with the hint already.
        PrintError("'" + name + "': " + platform::StatusText(outcome.status) +
                   (preparation.bootSectorMisfit.empty()
                        ? " (its MFT or FAT is damaged, or lies past the end of the source); " +
                              DeepScanHint(name)
                        : std::string()));
    } else if (outcome.status != platform::kSuccess) {
        PrintError("the scan of '" + name +
                   "' ended early: " + platform::StatusText(outcome.status));
    }
    // Shortfall and unreadable sectors are reported however the run ended, including after a stop.
    if (outcome.shortfall.Any()) PrintError(ShortfallText(outcome.shortfall, name));
    if (outcome.unreadableSectors != 0) {
        std::string text = std::to_string(outcome.unreadableSectors) + " sectors of '" + name +
                           "' could not be read; the scan went on past them";
        if (outcome.imageFirst) {
            text +=
                ". A disk with this many read errors may be failing: each pass wears it "
                "further. Image it first (korvane-cli image SOURCE IMAGE) and scan the image";
        }
        PrintError(text);
    }
    // exitCode keeps its success value, so RunScan goes on to list what this source yielded.
    return {.stopped = outcome.stopped, .status = outcome.status};
}

// The sources one scan command reads: the partitions of a whole-disk image
// that a quick scan reads, each on its own, or else the source as named.
// Empty, after saying why, when the image has partitions but none of them
// can be quick-scanned.
std::vector<SourceSpec> ScannedSources(const SourceSpec& source, bool deep) {
    app::ImageLayout imageLayout;
    // The source is scanned as named in any of these cases: a deep scan, a source that is not an
    // image, an image already narrowed to a partition or free stretch, an unreadable layout, or an
    // image with no partition scheme.
    if (deep || source.kind != SourceSpec::Kind::kImage || source.imagePartition != 0 ||
        source.imageFreeStretch != 0 ||
        app::ReadImageLayout(source.imagePath, imageLayout) != platform::kSuccess ||
        imageLayout.scheme == layout::PartitionScheme::kNone) {
        return {source};
    }
    for (const std::string& note : imageLayout.notes) PrintError("'" + source.text + "': " + note);
    std::vector<SourceSpec> sources = app::QuickScanSources(source, imageLayout);
    std::string skipped;
    for (const app::ImageArea& area : imageLayout.areas) {
        // Only partitions with no quick-scan engine are collected; the other areas were already
        // turned into sources by QuickScanSources.
        if (area.kind != app::ImageArea::Kind::kPartition ||
            app::ChooseEngine(area.fileSystemKind, app::ScanMode::kQuick).className != nullptr) {
            continue;
        }
        skipped += (skipped.empty() ? "" : ", ") + app::ImageLayout::AreaName(area) + " (" +
                   area.typeName + ", file system " + area.fileSystem + ")";
    }
    if (!skipped.empty()) {
        // The message adds "nothing to quick-scan" when no partition remains, then names both
        // deep-scan forms.
        PrintError("'" + source.text + "': no engine makes a quick scan of " + skipped +
                   (sources.empty() ? "; nothing to quick-scan" : "") +
                   "; a deep scan sweeps one partition (korvane-cli scan '" + source.text +
                   "@N' --deep) or the whole image ('" + source.text + "' --deep)");
    }
    // An empty result makes RunScan return kExitSourceUnreadable before anything is scanned.
    return sources;
}

}  // namespace

int RunScan(const ScanOptions& options) {
    std::string error;
    std::optional<SourceSpec> parsed = ParseSource(options.source, error);
    if (!parsed) {
        PrintError(error);
        return kExitBadArguments;
    }
    results::CScanLog scanLog = app::OpenUserScanLog();
    app::SourceCatalogue catalogue(scanLog);
    const std::vector<SourceSpec> areas = ScannedSources(*parsed, options.deep);
    if (areas.empty()) return kExitSourceUnreadable;
    // With neither flag given, the mode stays unset and Prepare chooses it.
    const std::optional<app::ScanMode> mode = options.deep    ? std::optional(app::ScanMode::kDeep)
                                              : options.quick ? std::optional(app::ScanMode::kQuick)
                                                              : std::nullopt;
    // One line serves every source's scan and the recovery, so Finish calls between stages keep
    // the output tidy.
    ProgressLine line(!options.quiet);
    std::vector<std::size_t> sources;
    SourceScan scanned;
    // Only a success is replaced, so the first scan that ended early decides the status.
    platform::Status status = platform::kSuccess;  // the first scan that ended early
    for (const SourceSpec& area : areas) {
        const std::size_t source = catalogue.Add(area);
        scanned = ScanSource(catalogue, source, mode, options, line);
        // A source that cannot be prepared ends the command at once, and nothing found in earlier
        // sources is printed.
        if (scanned.exitCode != kExitSuccess) return scanned.exitCode;
        if (status == platform::kSuccess) status = scanned.status;
        sources.push_back(source);
        // A stop skips the remaining partitions, and scanned keeps the stopped run's flags for the
        // checks below.
        if (scanned.stopped) break;
    }

    app::ResultView view(catalogue);
    app::RecoveryCounts counts;
    if (options.tree) {
        for (const std::size_t source : sources) PrintTree(view, source, options.json);
    }
    // --tree alone prints only the tree; with --recover-to, the copy still runs after the tree.
    if (!options.tree || !options.recoverTo.empty()) {
        // A stopped scan lists what it found and copies nothing.
        if (options.recoverTo.empty() || scanned.stopped) {
            if (!options.tree) {
                view.VisitByType(
                    TypeList(options.types), sources,
                    [&options](const FoundItem& file) { PrintItem(file, options.json); });
            }
        } else {
            // Copying needs the whole list up front, whereas plain listing streams items through
            // VisitByType.
            const std::vector<FoundItem> files = view.ListByType(TypeList(options.types), sources);
            app::RecoverySession recovery(view, options.recoverTo,
                                          options.keepFolders ? app::RecoveryLayout::kKeepFolders
                                                              : app::RecoveryLayout::kByCategory);
            RunStoppable(
                line,
                [&] {
                    counts = recovery.Run(files, [&options](const app::RecoveredFile& file) {
                        PrintRecovered(file, options.json);
                    });
                    // The summary prints after Run returns, also when the copy was stopped
                    // partway.
                    PrintRecoverySummary(counts, options.json);
                },
                [&recovery] { recovery.RequestStop(); });
        }
    }

    // A stop outranks a scan that ended early, which outranks failed or damaged copies.
    if (scanned.stopped || counts.stopped) return kExitStopped;
    if (status != platform::kSuccess) return kExitSourceUnreadable;
    return counts.failed != 0 || counts.damaged != 0 ? kExitSomeFilesFailed : kExitSuccess;
}

Command AddScanCommand(CLI::App& app) {
    // The shared pointer keeps the options alive for the callback after this function returns;
    // CLI11 writes the parsed values into them.
    auto options = std::make_shared<ScanOptions>();
    CLI::App* command = app.add_subcommand(
        "scan", "Scan a source for lost files, list them and copy them to safety");
    command->add_option("SOURCE", options->source, kSourceHelp)->required();
    CLI::Option* quick = command->add_flag(
        "--quick", options->quick,
        "Read the file system's own records (the default on a recognised file system)");
    command->add_flag("--deep", options->deep, "Read every free sector (the default otherwise)")
        ->excludes(quick);
    CLI::Option* resume = command->add_flag(
        "--resume", options->resume,
        "Continue an earlier deep scan of the source without asking (the default off a terminal)");
    command
        ->add_flag("--no-resume", options->noResume,
                   "Delete an earlier deep scan of the source and start afresh")
        ->excludes(resume);
    command->add_flag("--all", options->all,
                      "List the existing files too, not only the deleted ones (state 'live'): "
                      "for copying out a volume that no longer mounts");
    CLI::Option* list =
        command->add_flag("--list", options->list, "One line per found file (the default)");
    CLI::Option* tree =
        command->add_flag("--tree", options->tree, "The folder tree of what was found")
            ->excludes(list);
    command
        ->add_option("--types", options->types,
                     "Only these extensions, comma-separated; 'other' for files of no category")
        ->excludes(tree);
    command->add_option("--recover-to", options->recoverTo,
                        "Copy the listed files into this folder, one sub-folder per category");
    command->add_flag("--keep-folders", options->keepFolders,
                      "With --recover-to: re-create the folders the files were found in instead "
                      "of one sub-folder per category");
    command->add_flag("--force", options->force,
                      "Recover even into a folder on the source being scanned (only when the "
                      "lost data is known to lie elsewhere on it)");
    command->add_flag("--json", options->json, "One JSON object per line on standard output");
    command->add_flag("--quiet", options->quiet, "No progress on standard error");
    return {command, [options] { return RunScan(*options); }};
}

}  // namespace korvane::cli
