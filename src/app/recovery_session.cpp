/*
 * Copies found files out of scanned sources into a destination folder and reads each copy back for
 * a verdict, and tells whether a destination would write onto the source being recovered. Run
 * takes the files in order. For each one it builds the output path for the layout, asks the
 * ResultView for the engine that found the file, and has that engine copy it while OnFileProgress
 * polls the shared stop flag. Judge then checks the copy and the result is tallied. Once a stop is
 * seen, every later file is only counted as found.
 */
#include "app/recovery_session.h"

#include "disk/image_stretch.h"
#include "disk/path_on_source.h"
#include "platform/disk_table.h"
#include "platform/windows_names.h"
#include "results/callbacks.h"
#include "results/output_path.h"

namespace korvane::app {

// An image source is tested by the image file named in its stretch path. A disk source is resolved
// on a copy, so the caller's area is untouched, and its bounds become bytes as sectors times
// sector size: first sector 2048 at 512 bytes is offset 1048576. A failed resolve or an unknown
// disk number gives false.
bool DestinationLiesOnSource(const SourceArea& source, const std::string& destination) {
    if (source.kind == SourceArea::Kind::kImage) {
        return disk::PathLiesOnImageFile(disk::ParseStretchPath(source.imagePath).filePath,
                                         destination);
    }
    SourceArea area = source;
    std::uint32_t sectorSize = 512;
    std::string error;
    if (ResolveDiskArea(area, sectorSize, error) != platform::kSuccess) return false;
    const auto disk = platform::DiskByNumber(area.diskNumber);
    return disk && disk::PathLiesOnDiskArea(*disk, area.firstSector * sectorSize,
                                            area.sectorCount * sectorSize, destination);
}

RecoverySession::RecoverySession(ResultView& view, std::string destination, RecoveryLayout layout)
    : view_(view),
      destination_(std::move(destination)),
      windowsNames_(platform::PathRefusesWindowsNames(destination_)),
      layout_(layout) {
    // Counts separators but never looks at the last character, so a trailing slash adds no level:
    // "/mnt/out/" and "/mnt/out" both give 2.
    for (std::size_t i = 0; i + 1 < destination_.size(); ++i) {
        if (destination_[i] == '/' || destination_[i] == '\\') ++levelBase_;
    }
}

// Returning RECOVERY_CANCELLED from the engine's file callback is how a RequestStop made on
// another thread reaches a copy under way.
int RecoverySession::OnFileProgress(void* context, int, int, int, const char*) {
    return static_cast<RecoverySession*>(context)->stopRequested_.load()
               ? platform::RECOVERY_CANCELLED
               : 0;
}

void RecoverySession::Judge(RecoveredFile& result) const {
    // The stop flag is handed to the check as well, so reading back a large copy can end early
    // too.
    const verdict::FileCheck check =
        verdict::CheckFile(result.output, [this] { return stopRequested_.load(); });
    result.checkedFormat = check.format;
    // Zeros written for unreadable sectors damage any format, checked or not.
    result.verdict = result.unreadableSectors != 0 ? FileVerdict::kDamaged : check.verdict;
}

RecoveryCounts RecoverySession::Run(const std::vector<FoundItem>& files,
                                    const std::function<void(const RecoveredFile&)>& onFile) {
    RecoveryCounts counts;
    for (const FoundItem& file : files) {
        ++counts.found;
        // After a stop, the remaining files still count as found but are neither copied, counted
        // in any other total, nor reported.
        if (counts.stopped || stopRequested_.load()) {
            counts.stopped = true;
            continue;
        }
        RecoveredFile result{
            .item = &file,
            .output = layout_ == RecoveryLayout::kKeepFolders
                          ? results::KeptFoldersOutputPath(destination_, file.path, file.name,
                                                           windowsNames_)
                          : results::RecoveryOutputPath(destination_, file.name, windowsNames_)};
        engine::IFileRecoveryParse* engine = view_.EngineOf(file);
        if (engine == nullptr) {
            result.status = platform::kErrorInvalidParameter;
        } else {
            engine->SetCallbacks(nullptr, &OnFileProgress, this, 100);
            // The engine wants the output relative to the destination. Because output starts with
            // destination_, the text after it, minus a leading slash, is that path: "/out" and
            // "/out/Images/a.jpg" give "Images/a.jpg".
            std::string relative = result.output.substr(destination_.size());
            if (relative.starts_with('/')) relative.erase(0, 1);
            // The engine's unreadable count is a running total, so the difference taken around
            // RecoverItem is this file's share alone.
            const std::uint64_t unreadableBefore = engine->OwnUnreadableSectors();
            result.status = engine->RecoverItem(
                &file.record, engine::RecoveryTarget(destination_, std::move(relative)), levelBase_);
            result.unreadableSectors = engine->OwnUnreadableSectors() - unreadableBefore;
        }
        // Only a successful copy is judged; a failed one keeps the unknown verdict.
        if (result.status == platform::kSuccess) Judge(result);
        // A cancelled copy lands in no total and is not passed to onFile.
        if (result.status == platform::RECOVERY_CANCELLED) {
            counts.stopped = true;
            continue;
        }
        // Damaged() requires success, so each reported file falls into exactly one of damaged,
        // recovered (with intact a subset) or failed, and only failed ones get status text.
        if (result.Damaged()) {
            ++counts.damaged;
        } else if (result.status == platform::kSuccess) {
            ++counts.recovered;
            if (result.verdict == FileVerdict::kIntact) ++counts.intact;
        } else {
            ++counts.failed;
            result.errorText = platform::StatusText(result.status);
        }
        if (onFile) onFile(result);
    }
    return counts;
}

}  // namespace korvane::app
