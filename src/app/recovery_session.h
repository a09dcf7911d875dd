#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "app/found_item.h"
#include "app/result_view.h"
#include "app/source_area.h"
#include "platform/errors.h"
#include "verdict/file_verdict.h"

namespace korvane::app {

using FileVerdict = verdict::Verdict;

// The end of one file's copy.
struct RecoveredFile {
    const FoundItem* item = nullptr;
    std::string output;
    platform::Status status = platform::kSuccess;
    // The system's words for a failure; empty on success.
    std::string errorText;
    // Sectors of the source the copy could not read, written as zeros: a
    // copy with any is damaged, whole in length but not in content.
    std::uint64_t unreadableSectors = 0;
    // What reading the copy whole against its format said; damaged too
    // when sectors were unreadable. Unknown for a failed copy.
    FileVerdict verdict = FileVerdict::kUnknown;
    // The format checked ("PNG"), or empty.
    std::string checkedFormat;

    bool Damaged() const {
        return status == platform::kSuccess && verdict == FileVerdict::kDamaged;
    }
};

struct RecoveryCounts {
    std::uint64_t found = 0;
    // Copied whole; damaged copies are counted apart.
    std::uint64_t recovered = 0;
    // Of the recovered, those whose format's checks all held; the others
    // are of formats with nothing to check.
    std::uint64_t intact = 0;
    std::uint64_t damaged = 0;
    std::uint64_t failed = 0;
    bool stopped = false;
};

// True when recovering into the destination would write onto the source:
// onto the stretch of the disk a disk source reads (its partitions, device
// mapper and loop files followed), or onto an image source through a loop
// device backed by it. New files there would take the clusters and records
// of the very files being recovered.
bool DestinationLiesOnSource(const SourceArea& source, const std::string& destination);

// How recovered files are laid out below the destination: in one
// sub-folder per category, or in the folders they were found in (below a
// partition's name for a disk of several partitions).
enum class RecoveryLayout { kByCategory, kKeepFolders };

// Copies found files into a destination folder, each into the sub-folder
// of its category (or its found folder) with a name no other file there
// has (a.jpg, a(1).jpg), and reads each copy back whole for its verdict.
// Run is called on one thread; RequestStop from any: the file being copied
// stops at its next chunk and the rest are skipped.
class RecoverySession {
public:
    RecoverySession(ResultView& view, std::string destination,
                    RecoveryLayout layout = RecoveryLayout::kByCategory);

    // Each file's end goes to onFile as it is known; a stopped file is not
    // reported.
    RecoveryCounts Run(const std::vector<FoundItem>& files,
                       const std::function<void(const RecoveredFile&)>& onFile);
    void RequestStop() { stopRequested_.store(true); }

private:
    static int OnFileProgress(void* context, int, int, int, const char*);
    // Reads a copied file back for its verdict; a stop leaves it unknown.
    void Judge(RecoveredFile& result) const;

    ResultView& view_;
    std::string destination_;
    // The folders above the destination, which a folder's recovery leaves
    // out of the paths it re-creates.
    int levelBase_ = 0;
    // The destination's file system refuses names Windows refuses (a FAT,
    // exFAT or NTFS stick): found names are made acceptable to it.
    bool windowsNames_ = false;
    RecoveryLayout layout_;
    std::atomic<bool> stopRequested_{false};
};

}  // namespace korvane::app
