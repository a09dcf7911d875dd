#pragma once

#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/errors.h"
#include "results/scan_log_entry.h"

namespace korvane::results {

using platform::Status;

// The scan log and every scan folder in it hold names and contents of found
// files: they are the user's alone.
inline constexpr unsigned kScanLogFolderMode = 0700;

inline constexpr std::string_view kCatalogueFileName = "config";
inline constexpr std::string_view kCatalogueRewriteFileName = "config.tmp";

// AppDataFolder() + "/Korvane/ScanLog".
std::string DefaultScanLogFolder();

// Free bytes of the volume of an area (disk number, first sector), 0 when
// unknown; see disk::VolumeStampOfArea.
using VolumeStampFunction = std::function<std::uint64_t(std::uint32_t, std::uint64_t)>;

// How far a deep scan got, as the catalogue keeps it.
struct ScanProgress {
    std::uint64_t extentStart = 0;
    std::uint64_t extentLength = 0;  // 0 once the scan is complete
    std::uint64_t extentDone = 0;
    std::uint64_t sectorsDone = 0;
    std::uint64_t filesFound = 0;
};

// The per-user scan log: numbered scan folders holding the result stores of
// each scan, and the catalogue "config" of deep scans that can be resumed.
//
// Quick scans take a fresh folder (NewScanFolder) and write no catalogue
// entry, so their numbers are used again after a restart (the old folder is
// deleted then). A deep scan looks its volume or image up (FindVolumeScan,
// FindImageScan): a match whose volume or image is unchanged is offered for
// resuming, a stale one is deleted with its folder; at its end it records
// its position (SaveScanProgress).
//
// A scan running on a worker and a window listing the catalogue share one
// scan log: every member locks, and Entries() hands out a copy. A scan keeps
// the folder it was given (NewScanFolder's answer, or its entry's) rather
// than asking for the current one, which another scan may change.
class CScanLog {
public:
    explicit CScanLog(std::string scanLogFolder, VolumeStampFunction volumeStamp = {});
    CScanLog(CScanLog&& other) noexcept;
    CScanLog& operator=(CScanLog&& other) noexcept;
    CScanLog(const CScanLog&) = delete;
    CScanLog& operator=(const CScanLog&) = delete;

    const std::string& Folder() const { return folder_; }
    std::uint64_t LastScanNumber() const;
    std::vector<ScanLogEntry> Entries() const;
    bool IsResumed() const;

    // Reads the catalogue, first completing a rewrite that was interrupted
    // after "config" was removed. 0; 87 when there is no catalogue or it is
    // empty (the catalogue is then empty); 30 when reading failed (what was
    // read is used).
    Status LoadScanLog();
    // Replaces the catalogue so that a kill at any moment leaves either the
    // old or the new one: "config.tmp" is written and synced, then renamed
    // over "config". 0 or the first error; on an error "config" is left as
    // it was.
    Status SaveScanLog();

    // Takes the next scan number and deletes what an earlier use of that
    // number left; answers that number's folder (ending with "/"). The
    // number reaches the file with the next SaveScanLog.
    std::string NewScanFolder();
    // Gives back the number NewScanFolder took, for a deep scan whose first
    // phase failed and that records nothing.
    void ReturnScanNumber();
    // The resumed entry's folder, or the folder of the last scan number;
    // ends with "/".
    std::string CurrentScanFolder() const;
    std::string ScanFolderPath(std::uint64_t scanNumber) const;

    // The entry of an earlier deep scan of this area (an image's entries are
    // never taken for an area's). True when there is one and the volume's
    // free space is unchanged: the scan then counts as resumed and its
    // folder becomes the current one. A changed volume's entry is deleted
    // with its folder.
    bool FindVolumeScan(std::uint32_t diskNumber, std::uint64_t firstSector,
                        std::uint64_t sectorCount, ScanLogEntry& entry);
    // The same for an image file (exact path), by its last-write time.
    bool FindImageScan(const std::string& imagePath, ScanLogEntry& entry);

    // Records a deep scan's position: its entry is looked up as above (an
    // image's when imagePath is not empty) and updated, or a new entry is
    // added; then the catalogue is saved. 0, 206 when a path does not fit
    // its field (nothing is recorded), or SaveScanLog's error.
    Status SaveScanProgress(std::uint32_t diskNumber, std::uint64_t firstSector,
                            std::uint64_t sectorCount, const ScanProgress& progress,
                            const std::string& scanFolder, const std::string& imagePath);

    // Forgets the first entry of this folder (the file is rewritten only by
    // the next SaveScanLog) and deletes the folder with all it holds. 0 also
    // when the folder does not exist; 5 for a folder outside the scan log,
    // which is never deleted (the catalogue's paths come from a file).
    Status DeleteScan(const std::string& scanFolder);

    // The first name, in name order, in the folder that contains the prefix
    // (names starting with "." are passed over): a store's own file sorts
    // before its companions. 0, or 2 when there is none.
    static Status FindStoreName(std::string_view prefix, std::string& name,
                                const std::string& scanFolder);

private:
    // The entry of the area or image and the current stamp or time to
    // compare with it.
    std::optional<std::size_t> FindEntry(std::uint32_t diskNumber, std::uint64_t firstSector,
                                         std::uint64_t sectorCount, const std::string& imagePath,
                                         std::uint64_t& currentMark);
    bool IsInsideScanLog(const std::string& path) const;
    std::string CataloguePath() const;
    std::string RewritePath() const;

    // Recursive: public members call one another (a lookup deletes a stale
    // entry, a saved position rewrites the catalogue).
    mutable std::recursive_mutex lock_;
    std::string folder_;
    VolumeStampFunction volumeStamp_;
    std::uint64_t lastScanNumber_ = 0;
    std::vector<ScanLogEntry> entries_;
    bool resumed_ = false;
    std::string resumedFolder_;
};

}  // namespace korvane::results
