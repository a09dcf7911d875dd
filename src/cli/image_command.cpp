/*
 * Implements the image subcommand. It parses and resolves a disk source, checks the destination
 * against the image size, then runs an ImagingSession on a worker thread while the calling thread
 * watches for interrupts. Finally it turns the job's figures and status into a result line,
 * messages and an exit status. StatusLineWindow receives the session's progress reports and paints
 * them on a ProgressLine, throttled by its Due check. Source and destination problems are reported
 * before any copying starts, and they exit with kExitBadArguments or kExitSourceUnreadable.
 */
#include "cli/image_command.h"

#include <cstdio>
#include <memory>
#include <nlohmann/json.hpp>

#include "app/imaging_session.h"
#include "cli/exit_codes.h"
#include "cli/interrupt_watch.h"
#include "cli/json_line.h"
#include "cli/messages.h"
#include "cli/progress_line.h"
#include "cli/source_argument.h"
#include "disk/rescue_map_file.h"
#include "ui/formatting/display_text.h"

namespace korvane::cli {
namespace {

// The image window's part, played on standard error.
class StatusLineWindow : public disk::ImageProgressWindow {
public:
    explicit StatusLineWindow(ProgressLine& line) : line_(line) {}

protected:
    // Called for every progress report. Reports that arrive before the line is due again return at
    // once, so the text is built only as often as Due allows.
    void ShowProgress(const disk::ImageProgressReport& report) override {
        if (!line_.Due()) return;
        const disk::RescueFigures& rescue = report.rescue;
        // A negative secondsLeft means there is no estimate yet, and it prints as "estimating".
        const std::string timeLeft =
            report.secondsLeft < 0 ? "estimating" : ui::DurationText(report.secondsLeft);
        std::string text = "imaging: " + std::to_string(report.percent) + "%, " +
                           std::to_string(report.sectorsDone) + " / " +
                           std::to_string(report.sectorsTotal) + " sectors, rescued " +
                           ui::SizeText(static_cast<std::int64_t>(rescue.rescuedBytes)) + ", " +
                           ui::SizeText(static_cast<std::int64_t>(rescue.bytesPerSecond)) + "/s";
        // The bad-area figures are added only once a read error has happened, so a clean copy
        // keeps the short line.
        if (rescue.readErrors != 0) {
            text += ", " + std::to_string(rescue.badAreas) + " bad areas (" +
                    ui::SizeText(static_cast<std::int64_t>(rescue.badAreaBytes)) + "), " +
                    std::to_string(rescue.readErrors) + " read errors, last good read " +
                    ui::DurationText(rescue.secondsSinceGoodRead) + " ago";
        }
        line_.Show(text + ", time left: " + timeLeft);
    }

private:
    ProgressLine& line_;
};

// Builds the message for each destination problem; kNone and any unlisted value give an empty
// string. The size is in exact bytes, for example "8589934592 bytes" for an 8 GiB image.
std::string DestinationMessage(disk::DestinationProblem problem, const std::string& output,
                               std::uint64_t imageBytes) {
    const std::string size = std::to_string(imageBytes) + " bytes";
    switch (problem) {
        case disk::DestinationProblem::kOutputIsDevice:
            return "'" + output + "' is a device; the image must be written to a file";
        case disk::DestinationProblem::kOnImagedArea:
            return "'" + output +
                   "' lies on the area being imaged; choose a folder on another "
                   "disk or partition";
        case disk::DestinationProblem::kTooLargeForFat32:
            return "'" + output +
                   "' is on a FAT32 volume, which cannot hold a file of 4 GiB or "
                   "more, and the image takes " +
                   size;
        case disk::DestinationProblem::kTooLargeForFat:
            return "'" + output +
                   "' is on a FAT volume, which cannot hold more than 2 GiB, and "
                   "the image takes " +
                   size;
        case disk::DestinationProblem::kNotEnoughSpace:
            return "the volume holding '" + output +
                   "' has not enough free space for the "
                   "image's " +
                   size;
        case disk::DestinationProblem::kNone:
            break;
    }
    return {};
}

// The JSON "result" word: kSuccess gives "complete", RECOVERY_CANCELLED gives "stopped", and any
// other status gives "failed".
const char* ResultName(platform::Status status) {
    if (status == platform::kSuccess) return "complete";
    return status == platform::RECOVERY_CANCELLED ? "stopped" : "failed";
}

// JSON output always prints one object, whatever the status. Text output prints only on success;
// RunImage describes stopped and failed runs on standard error instead.
void PrintResult(const ImageOptions& options, const SourceSpec& source, std::uint32_t sectorSize,
                 const disk::ImageJob& job, platform::Status status) {
    if (options.json) {
        const nlohmann::ordered_json line = {
            {"source", source.text},
            {"output", options.output},
            {"disk", source.diskNumber},
            {"firstSector", source.firstSector},
            {"sectorCount", source.sectorCount},
            {"sectorSize", sectorSize},
            {"bytesWritten", job.bytesWritten},
            {"rescuedBytes", job.figures.rescuedBytes},
            {"unreadableBytes", job.figures.unreadableBytes},
            {"badAreas", job.figures.badAreas},
            {"readErrors", job.figures.readErrors},
            {"map", job.mapPath},
            {"resumed", job.resumed},
            {"result", ResultName(status)},
            {"status", status},
        };
        PrintJsonLine(line);
    } else if (status == platform::kSuccess) {
        std::printf(
            "copied %llu sectors of %u bytes from sector %llu of disk %u into %s (%llu "
            "bytes rescued)\n",
            static_cast<unsigned long long>(source.sectorCount), sectorSize,
            static_cast<unsigned long long>(source.firstSector), source.diskNumber,
            options.output.c_str(), static_cast<unsigned long long>(job.bytesWritten));
    }
    // Flushed so the result is handed to standard output before RunImage writes its error
    // messages.
    std::fflush(stdout);
}

}  // namespace

int RunImage(const ImageOptions& options) {
    std::string error;
    const std::optional<SourceSpec> source = ParseSource(options.source, error);
    if (!source) {
        PrintError(error);
        return kExitBadArguments;
    }
    // Only disk sources are accepted. A source naming an image file is refused as a bad argument
    // before anything is opened.
    if (source->kind == SourceSpec::Kind::kImage) {
        PrintError("'" + options.source +
                   "' is a file; image copies disk:N, "
                   "disk:N:FIRST:COUNT or part:K (copy a file with cp)");
        return kExitBadArguments;
    }
    app::ImagingSession session(*source);
    // --no-resume is passed inverted as resume; retries and reverse pass through unchanged.
    session.SetRescueOptions(
        {.retries = options.retries, .reverse = options.reverse, .resume = !options.noResume});
    if (const auto status = session.Resolve(error); status != platform::kSuccess) {
        // An invalid-parameter status that comes with an error text is treated as a bad argument
        // and printed as that text. Any other failure is reported as an unreadable source with the
        // system's reason.
        const bool badArgument = status == platform::kErrorInvalidParameter && !error.empty();
        PrintError(badArgument ? error : SourceErrorMessage(options.source, status));
        return badArgument ? kExitBadArguments : kExitSourceUnreadable;
    }
    // Read after Resolve succeeds; the resolved source and sector size feed the result line and
    // the unreadable-sector count.
    const SourceSpec& resolved = session.Source();
    const std::uint32_t sectorSize = session.SectorSize();

    // The destination is checked against ImageBytes before copying, so a FAT size limit or a lack
    // of space is reported without writing anything.
    if (const auto problem = session.CheckDestination(options.output);
        problem != disk::DestinationProblem::kNone) {
        PrintError(DestinationMessage(problem, options.output, session.ImageBytes()));
        return kExitBadArguments;
    }

    // With --quiet the ProgressLine is built disabled, but the window still receives every report.
    ProgressLine line(!options.quiet);
    StatusLineWindow window(line);
    platform::Status status = platform::kSuccess;
    // session.Run runs on the worker thread and stores its status through the captured reference.
    // The status is read only after RunWatchingInterrupts has returned, which happens once the
    // work has ended.
    RunWatchingInterrupts([&] { status = session.Run(options.output, window); },
                          [&] {
                              // At the first interrupt, the progress line is ended before the
                              // stopping notice is written to standard error.
                              window.ConfirmStop([&] {
                                  // Under the image lock: the copy stops at its next report.
                                  line.Finish();
                                  PrintError("stopping; Ctrl-C again ends the program at once");
                                  return true;
                              });
                          });
    // The progress line is ended before the result and any messages are printed.
    line.Finish();

    const disk::ImageJob& job = session.Job();
    PrintResult(options, resolved, sectorSize, job, status);
    // A map notice is shown whatever the status of the run.
    if (!job.mapNotice.empty()) PrintError(job.mapNotice);
    if (job.resumed && !options.quiet) {
        PrintError("went on from '" + job.mapPath + "' (--no-resume starts afresh)");
    }
    // A pipe holds the bytes in order; an image file those its map calls
    // rescued.
    const std::string kept = job.mapPath.empty()
                                 ? "; '" + options.output + "' keeps the first " +
                                       std::to_string(job.bytesWritten) + " bytes"
                                 : "; '" + options.output + "' keeps the " +
                                       std::to_string(job.bytesWritten) + " bytes rescued, and '" +
                                       job.mapPath +
                                       "' what is left: run the same command again to go on";
    // On success, the exit status depends on unreadable bytes: none gives kExitSuccess. Otherwise
    // the sectors are counted from bytes and the exit is kExitSourceUnreadable; for example, 4096
    // unreadable bytes at 512 bytes per sector report 8 sectors.
    if (status == platform::kSuccess) {
        if (job.figures.unreadableBytes == 0) return kExitSuccess;
        const std::string listed =
            job.mapPath.empty() ? "" : ", listed as '-' in '" + job.mapPath + "'";
        PrintError(std::to_string(job.figures.unreadableBytes / sectorSize) + " sectors (" +
                   ui::SizeText(static_cast<std::int64_t>(job.figures.unreadableBytes)) + ") in " +
                   std::to_string(job.figures.badAreas) + " areas of '" + resolved.text +
                   "' could not be read; they are zeros in '" + options.output + "'" + listed);
        return kExitSourceUnreadable;
    }
    // A stop from Ctrl-C, SIGTERM or SIGHUP exits with 130, and kept tells what the output holds.
    if (status == platform::RECOVERY_CANCELLED) {
        PrintError("stopped" + kept);
        return kExitStopped;
    }
    // Failures on the output side: a map that could not be resumed exits as a bad argument and
    // points at --no-resume. Any other write failure exits with kExitSomeFilesFailed.
    if (job.failedSide == disk::ImageSide::kOutput) {
        if (!job.mapError.empty()) {
            PrintError("cannot go on from '" + disk::MapPathFor(options.output) +
                       "': " + job.mapError + "; --no-resume starts a new image");
            return kExitBadArguments;
        }
        PrintError("cannot write '" + options.output + "': " + platform::StatusText(status) + kept);
        return kExitSomeFilesFailed;
    }
    // The remaining failures are on the source side. IsSourceGone separates a device that vanished
    // mid-copy from an ordinary read error; both exit with kExitSourceUnreadable.
    if (disk::IsSourceGone(status)) {
        PrintError("'" + resolved.text + "' went away during the copy (" +
                   platform::StatusText(status) + ")" + kept);
    } else {
        PrintError(SourceErrorMessage(resolved.text, status) + kept);
    }
    return kExitSourceUnreadable;
}

Command AddImageCommand(CLI::App& app) {
    // As with the other subcommands, the shared_ptr keeps the options alive for the run lambda
    // after this function returns.
    auto options = std::make_shared<ImageOptions>();
    CLI::App* command = app.add_subcommand(
        "image", "Copy the sectors of a disk, a range or a row of 'disks' into an image file");
    command->add_option("SOURCE", options->source, "disk:N, disk:N:FIRST:COUNT or part:K")
        ->required();
    command->add_option("OUTPUT", options->output, "The image file, created or replaced")
        ->required();
    command->add_flag("--json", options->json, "One JSON object on standard output at the end");
    command->add_flag("--quiet", options->quiet, "No progress on standard error");
    // CLI::Range rejects --retries values outside 0 to 1000 during parsing, so RunImage never sees
    // them.
    command
        ->add_option("--retries", options->retries,
                     "More tries of each sector that stayed unreadable (default 1)")
        ->check(CLI::Range(0, 1000));
    command->add_flag("--reverse", options->reverse, "Copy from the end of the source backwards");
    command->add_flag("--no-resume", options->noResume,
                      "Start a new image even where OUTPUT.map tells how far an earlier copy got");
    return {command, [options] { return RunImage(*options); }};
}

}  // namespace korvane::cli
