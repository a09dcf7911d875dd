#include "cli/scan_command.h"

#include <atomic>
#include <functional>
#include <iostream>
#include <memory>
#include <set>

#include "cli/exit_codes.h"
#include "cli/found_item_output.h"
#include "cli/interrupt_watch.h"
#include "cli/json_line.h"
#include "cli/messages.h"
#include "cli/progress_line.h"
#include "cli/resume_choice.h"
#include "cli/source_probe.h"
#include "platform/split_text.h"
#include "results/categories.h"
#include "results/output_path.h"
#include "results/scan_log.h"
#include "ui/formatting/display_text.h"

namespace korvane::cli {
namespace {

using engine::IFileRecoveryParse;
using results::RECOVERY_CANCELLED;
using results::ScanItem;

// The tag of the first image the main window loads; disks are tagged by
// their number, as partitions without a letter are.
constexpr std::uint16_t kImageTag = 1;
// Capacity of a composed folder path, in UTF-16 units.
constexpr std::size_t kPathCapacity = 32768;

// What the callbacks of a scan or a recovery share with the command: the
// engine, the progress line and the stop request that Ctrl-C sets.
struct Session {
    IFileRecoveryParse* engine = nullptr;
    ProgressLine* line = nullptr;
    std::atomic<bool> stop{false};
};

int OnScanProgress(void* context, int step, int weight, int secondsLeft, std::uint64_t sectorsDone,
                   std::uint64_t sectorsTotal, std::uint64_t filesFound, int) {
    auto* session = static_cast<Session*>(context);
    if (session->stop.load()) return RECOVERY_CANCELLED;
    if (!session->line->Due()) return 0;
    const std::uint64_t found = filesFound != 0 ? filesFound : session->engine->GetItemCount();
    std::string text = "scanning: " + std::to_string(step * weight / 100) + "%";
    if (sectorsTotal != 0) {
        text += ", sectors " + std::to_string(sectorsDone) + " / " + std::to_string(sectorsTotal);
    }
    text += ", " + std::to_string(found) + " items found";
    if (secondsLeft >= 0) text += ", " + ui::DurationText(secondsLeft) + " left";
    session->line->Show(text);
    return 0;
}

int OnFileProgress(void* context, int, int, int, const char*) {
    return static_cast<Session*>(context)->stop.load() ? RECOVERY_CANCELLED : 0;
}

// Runs work while Ctrl-C is watched: the first one asks the engine to stop
// at its next progress report. True when it was asked.
bool RunStoppable(Session& session, const std::function<void()>& work) {
    return RunWatchingInterrupts(work, [&session] {
        session.stop.store(true);
        session.line->Finish();
        PrintError("stopping; Ctrl-C again ends the program at once");
    });
}

// The filter of the type listing: the chosen extensions as "*.jpg|*.png",
// "other" as ".other"; with none chosen, every category and ".other".
std::string TypeFilterText(const std::string& types) {
    if (types.empty()) return results::KnownExtensionsText() + "|.other";
    std::string filter;
    for (const std::string_view type : platform::SplitText(types, ',')) {
        if (type.empty()) continue;
        if (!filter.empty()) filter += '|';
        filter += type == "other" ? std::string(".other") : "*." + std::string(type);
    }
    return filter;
}

FoundItem WithPath(IFileRecoveryParse& engine, const ScanItem& item) {
    FoundItem found{item, {}};
    engine.ComposePath(&item, found.path, kPathCapacity);
    return found;
}

void PrintItem(const FoundItem& found, bool json, const nlohmann::ordered_json& extra = {}) {
    if (json) {
        nlohmann::ordered_json line = ItemJson(found);
        for (const auto& [key, value] : extra.items()) line[key] = value;
        PrintJsonLine(line);
    } else {
        std::cout << ItemLine(found) << '\n';
    }
}

// The folder tree as the listing serves it, depth first; a folder met a
// second time at the same depth (a damaged volume) is not walked again.
void PrintTree(IFileRecoveryParse& engine, const ScanItem* folder, std::uint32_t level, bool json,
               std::set<std::pair<std::uint32_t, std::uint32_t>>& walked) {
    std::vector<ScanItem> children;
    engine.ListChildren(folder, level, children);
    for (const ScanItem& child : children) {
        const FoundItem found = WithPath(engine, child);
        if (json) {
            PrintItem(found, true, {{"level", level}});
        } else {
            std::cout << std::string(2 * level, ' ') << VisibleText(results::NameText(child.name))
                      << (child.isDirectory != 0 ? "\\"
                                                 : "\t" + std::to_string(child.fileSize) + "\t" +
                                                       std::to_string(child.state))
                      << '\n';
        }
        if (child.isDirectory != 0 && walked.emplace(std::uint32_t{child.fsId}, level + 1).second) {
            PrintTree(engine, &child, level + 1, json, walked);
        }
    }
}

struct RecoveryCounts {
    std::uint64_t found = 0;
    std::uint64_t recovered = 0;
    std::uint64_t failed = 0;
    bool stopped = false;
};

// Copies each file into its category's sub-folder of the destination, with
// a unique name, as the recovery window does.
RecoveryCounts RecoverFiles(IFileRecoveryParse& engine, Session& session,
                            const std::vector<FoundItem>& files, const std::string& destination,
                            bool json) {
    RecoveryCounts counts;
    engine.SetCallbacks(nullptr, &OnFileProgress, &session, 100);
    int levelBase = 0;
    for (std::size_t i = 0; i + 1 < destination.size(); ++i) {
        if (destination[i] == '/' || destination[i] == '\\') ++levelBase;
    }
    for (const FoundItem& file : files) {
        ++counts.found;
        if (counts.stopped) continue;
        const std::string output =
            results::RecoveryOutputPath(destination, results::NameText(file.item.name));
        const platform::Status status = engine.RecoverItem(&file.item, output, levelBase);
        if (status == RECOVERY_CANCELLED) {
            counts.stopped = true;
            continue;
        }
        status == platform::kSuccess ? ++counts.recovered : ++counts.failed;
        if (json) {
            PrintItem(file, true, {{"output", output}, {"status", status}});
        } else {
            std::cout << ItemLine(file) << "\t=> " << output;
            if (status != platform::kSuccess)
                std::cout << "\tFAILED: " << platform::StatusText(status);
            std::cout << '\n';
        }
    }
    if (json) {
        const nlohmann::ordered_json summary = {{"summary",
                                                 {{"found", counts.found},
                                                  {"recovered", counts.recovered},
                                                  {"failed", counts.failed}}}};
        PrintJsonLine(summary);
    } else {
        std::cout << "found " << counts.found << " files, recovered " << counts.recovered
                  << ", failed " << counts.failed << '\n';
    }
    return counts;
}

std::unique_ptr<IFileRecoveryParse> MakeEngine(const ProbedSource& probed, engine::ScanMode mode) {
    const SourceSpec& source = probed.source;
    if (source.kind == SourceSpec::Kind::kImage) {
        return engine::CreateImageEngine(source.imagePath, kImageTag, mode);
    }
    return engine::CreateVolumeEngine(source.diskNumber, source.firstSector, source.sectorCount,
                                      static_cast<std::uint16_t>(source.diskNumber), mode);
}

}  // namespace

int RunScan(const ScanOptions& options) {
    int exitCode = kExitSuccess;
    const std::optional<ProbedSource> probed = ProbeSource(options.source, exitCode);
    if (!probed) return exitCode;
    const std::string& name = probed->source.text;
    if (!probed->complete) {
        PrintError("'" + name + "' is too short to scan: " + TooShortReason(*probed));
        return kExitSourceUnreadable;
    }
    const engine::FileSystemKind kind = engine::RecognizeFileSystem(probed->probe.bytes);
    const engine::ScanMode mode =
        options.deep || (!options.quick && kind == engine::FileSystemKind::kNone)
            ? engine::ScanMode::kDeep
            : engine::ScanMode::kQuick;
    const char* modeName = mode == engine::ScanMode::kDeep ? "deep" : "quick";
    if (engine::ChooseEngine(kind, mode).construct == nullptr) {
        PrintError("no engine makes a " + std::string(modeName) + " scan of '" + name + "' (" +
                   std::string(engine::FileSystemName(probed->probe.bytes)) + ")");
        return kExitSourceUnreadable;
    }
    std::unique_ptr<IFileRecoveryParse> engine = MakeEngine(*probed, mode);
    if (!engine) {
        PrintError("cannot open '" + name + "' for a " + modeName + " scan");
        return kExitSourceUnreadable;
    }

    // As the scan window does: every quick scan gets a fresh scan folder; a
    // deep scan first settles whether it continues an earlier one.
    if (mode == engine::ScanMode::kQuick) results::ScanLog().NewScanFolder();
    if (auto* deepScan = dynamic_cast<deep::CProfessionalRecovery*>(engine.get())) {
        SettleResume(*deepScan,
                     options.resume     ? ResumeChoice::kResume
                     : options.noResume ? ResumeChoice::kRestart
                                        : ResumeChoice::kUnsaid,
                     name);
    }
    ProgressLine line(!options.quiet);
    Session session;
    session.engine = engine.get();
    session.line = &line;
    engine->SetCallbacks(&OnScanProgress, &OnFileProgress, &session, 100);
    platform::Status scanStatus = platform::kSuccess;
    RunStoppable(session, [&] { scanStatus = engine->Scan(""); });
    line.Finish();
    const bool stopped = scanStatus == RECOVERY_CANCELLED;
    if (stopped) {
        PrintError(mode == engine::ScanMode::kDeep
                       ? "stopped; the next deep scan of this source continues here; what was "
                         "found so far follows"
                       : "stopped; what was found so far follows");
    } else if (scanStatus != platform::kSuccess) {
        PrintError("the scan of '" + name + "' ended early: " + platform::StatusText(scanStatus));
    }

    RecoveryCounts counts;
    if (options.tree) {
        std::set<std::pair<std::uint32_t, std::uint32_t>> walked;
        PrintTree(*engine, nullptr, 0, options.json, walked);
    }
    if (!options.tree || !options.recoverTo.empty()) {
        std::vector<ScanItem> items;
        engine->ListByType(TypeFilterText(options.types), items);
        std::vector<FoundItem> files;
        files.reserve(items.size());
        for (const ScanItem& item : items) files.push_back(WithPath(*engine, item));
        // A stopped scan lists what it found and copies nothing.
        if (options.recoverTo.empty() || stopped) {
            if (!options.tree) {
                for (const FoundItem& file : files) PrintItem(file, options.json);
            }
        } else {
            RunStoppable(session, [&] {
                counts = RecoverFiles(*engine, session, files, options.recoverTo, options.json);
            });
        }
    }

    if (stopped || counts.stopped) return kExitStopped;
    if (scanStatus != platform::kSuccess) return kExitSourceUnreadable;
    return counts.failed != 0 ? kExitSomeFilesFailed : kExitSuccess;
}

Command AddScanCommand(CLI::App& app) {
    auto options = std::make_shared<ScanOptions>();
    CLI::App* command = app.add_subcommand(
        "scan", "Scan a source for lost files, list them and copy them to safety");
    command->add_option("SOURCE", options->source, "An image file, disk:N or disk:N:FIRST:COUNT")
        ->required();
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
    command->add_flag("--json", options->json, "One JSON object per line on standard output");
    command->add_flag("--quiet", options->quiet, "No progress on standard error");
    return {command, [options] { return RunScan(*options); }};
}

}  // namespace korvane::cli
