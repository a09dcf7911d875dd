/*
 * Keeps the catalogue of earlier scans so an interrupted scan of a disk area or image file can be
 * resumed. The catalogue holds the last scan number and one entry per scanned area, each naming
 * its numbered scan folder. LoadScanLog reads the catalogue, SaveScanLog rewrites it by way of a
 * rewrite file, and SaveScanProgress updates or adds an entry before saving. FindEntry keeps a
 * logged scan only while its volume stamp or image modification time still matches; otherwise the
 * entry and its folder are dropped. Members touching the entries or scan numbers take lock_, and
 * DeleteScan removes only paths resolving inside the scan-log folder.
 */
#include "results/scan_log.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>

#include "disk/device_queries.h"
#include "disk/image_stretch.h"
#include "disk/read_fully.h"
#include "platform/app_folders.h"
#include "platform/block_reader.h"
#include "platform/file.h"
#include "platform/file_time.h"
#include "results/synced_file.h"

namespace korvane::results {
namespace fs = std::filesystem;

namespace {

bool Exists(const std::string& path) {
    std::error_code error;
    // Any error counts as not existing, and nothing is thrown.
    return fs::exists(path, error);
}

Status StatusOf(const std::error_code& error) {
    return error ? platform::StatusFromErrno(error.value()) : platform::kSuccess;
}

}  // namespace

std::string DefaultScanLogFolder() { return platform::AppDataFolder() + "/Korvane/ScanLog"; }

// Trailing slashes are trimmed (a lone "/" stays), so each path joined with "/" has one separator.
CScanLog::CScanLog(std::string scanLogFolder, VolumeStampFunction volumeStamp)
    : folder_(std::move(scanLogFolder)), volumeStamp_(std::move(volumeStamp)) {
    while (folder_.size() > 1 && folder_.ends_with('/')) folder_.pop_back();
    // Without a given function, the stamp is read from the disk area.
    if (!volumeStamp_) volumeStamp_ = disk::VolumeStampOfArea;
}

// Members start default-built, then take the other's state through the assignment.
CScanLog::CScanLog(CScanLog&& other) noexcept { *this = std::move(other); }

CScanLog& CScanLog::operator=(CScanLog&& other) noexcept {
    if (this == &other) return *this;
    // scoped_lock takes both locks without deadlock whatever order two moves use.
    const std::scoped_lock guard(lock_, other.lock_);
    folder_ = std::move(other.folder_);
    volumeStamp_ = std::move(other.volumeStamp_);
    lastScanNumber_ = other.lastScanNumber_;
    entries_ = std::move(other.entries_);
    resumed_ = other.resumed_;
    resumedFolder_ = std::move(other.resumedFolder_);
    return *this;
}

std::uint64_t CScanLog::LastScanNumber() const {
    const std::lock_guard guard(lock_);
    return lastScanNumber_;
}

std::vector<ScanLogEntry> CScanLog::Entries() const {
    const std::lock_guard guard(lock_);
    return entries_;
}

bool CScanLog::IsResumed() const {
    const std::lock_guard guard(lock_);
    return resumed_;
}

std::string CScanLog::CataloguePath() const {
    return folder_ + "/" + std::string(kCatalogueFileName);
}

std::string CScanLog::RewritePath() const {
    return folder_ + "/" + std::string(kCatalogueRewriteFileName);
}

std::string CScanLog::ScanFolderPath(std::uint64_t scanNumber) const {
    // Example: folder "/x/ScanLog" and number 3 give "/x/ScanLog/3/", always with a trailing
    // slash.
    return folder_ + "/" + std::to_string(scanNumber) + "/";
}

Status CScanLog::LoadScanLog() {
    const std::lock_guard guard(lock_);
    // Both are reset first, so a failed load leaves an empty log.
    lastScanNumber_ = 0;
    entries_.clear();
    // When only the rewrite file is present, it is renamed to the catalogue and read as one.
    if (!Exists(CataloguePath()) && Exists(RewritePath())) {
        std::rename(RewritePath().c_str(), CataloguePath().c_str());
    }
    platform::File file;
    if (platform::File::OpenForReading(CataloguePath(), file) != platform::kSuccess) {
        // A missing or unopenable catalogue is reported as an invalid parameter.
        return platform::kErrorInvalidParameter;
    }
    platform::FileBlockReader reader(std::move(file));
    std::uint64_t size = 0;
    // An empty catalogue is reported the same way.
    if (reader.Size(size) != platform::kSuccess || size == 0)
        return platform::kErrorInvalidParameter;
    // Reading is capped at kMaxScanCatalogueBytes; a longer file is read only that far.
    std::vector<std::uint8_t> bytes(std::min<std::uint64_t>(size, kMaxScanCatalogueBytes));
    std::uint64_t bytesRead = 0;
    const Status status = disk::ReadChunked(reader, 0, bytes.data(), bytes.size(), bytesRead);
    // Only the bytes actually read are decoded, including after a read error.
    bytes.resize(bytesRead);
    ScanCatalogue catalogue = DecodeScanCatalogue(bytes);
    lastScanNumber_ = catalogue.lastScanNumber;
    entries_ = std::move(catalogue.entries);
    // The decoded entries are kept even when the read failed; the status reports the fault.
    return status == platform::kSuccess ? platform::kSuccess : platform::kErrorReadFault;
}

Status CScanLog::SaveScanLog() {
    const std::lock_guard guard(lock_);
    if (const Status status = platform::CreateDirectoryTree(folder_, kScanLogFolderMode);
        status != platform::kSuccess) {
        return status;
    }
    // With a catalogue in place before the first rewrite, a "config.tmp"
    // left half-written by a kill is never taken for the catalogue by the
    // next load.
    if (!Exists(CataloguePath())) {
        // An empty catalogue is written the first time.
        if (const Status status = WriteSynced(CataloguePath(), {}); status != platform::kSuccess) {
            return status;
        }
        SyncFolder(folder_);
    }
    const std::vector<std::uint8_t> bytes =
        EncodeScanCatalogue({.lastScanNumber = lastScanNumber_, .entries = entries_});
    // The encoded catalogue replaces the catalogue path by way of the rewrite path.
    return ReplaceSynced(CataloguePath(), RewritePath(), bytes);
}

std::string CScanLog::NewScanFolder() {
    const std::lock_guard guard(lock_);
    // Each new scan takes the next number, and its folder is named after it.
    ++lastScanNumber_;
    resumed_ = false;
    resumedFolder_.clear();
    const std::string folder = ScanFolderPath(lastScanNumber_);
    // Any leftover folder with this number, and its entry, is removed so the scan starts empty.
    DeleteScan(folder);
    return folder;
}

void CScanLog::ReturnScanNumber() {
    const std::lock_guard guard(lock_);
    // This gives back the number NewScanFolder took; at 0 nothing changes.
    if (lastScanNumber_ > 0) --lastScanNumber_;
}

std::string CScanLog::CurrentScanFolder() const {
    const std::lock_guard guard(lock_);
    // A resumed scan keeps its logged folder; otherwise the latest number's folder is used.
    return resumed_ ? resumedFolder_ : ScanFolderPath(lastScanNumber_);
}

std::optional<std::size_t> CScanLog::FindEntry(std::uint32_t diskNumber, std::uint64_t firstSector,
                                               std::uint64_t sectorCount,
                                               const std::string& imagePath,
                                               std::uint64_t& currentMark) {
    const std::lock_guard guard(lock_);
    // An empty imagePath selects matching by disk area.
    const bool image = !imagePath.empty();
    currentMark = 0;
    if (image) {
        // The stretch path is reduced to its file path; a failed time read leaves the mark at 0.
        platform::FileModificationTime(disk::ParseStretchPath(imagePath).filePath, currentMark);
    } else {
        currentMark = volumeStamp_(diskNumber, firstSector);
    }
    const auto matches = [&](const ScanLogEntry& entry) {
        // Images match by path alone; areas need an empty imagePath and equal disk, first sector
        // and count.
        if (image) return entry.imagePath == imagePath;
        return entry.imagePath.empty() && entry.diskNumber == diskNumber &&
               entry.firstSector == firstSector && entry.sectorCount == sectorCount;
    };
    const auto found = std::find_if(entries_.begin(), entries_.end(), matches);
    // The resume state is cleared before every lookup, so a failed lookup ends an earlier resume.
    resumed_ = false;
    resumedFolder_.clear();
    if (found == entries_.end()) return std::nullopt;
    // A stamp or time that differs means the area or image changed since the scan; the entry and
    // its folder are dropped.
    if ((image ? found->imageTime : found->volumeStamp) != currentMark) {
        // The folder is copied first because erase invalidates found.
        const std::string staleFolder = found->scanFolder;
        entries_.erase(found);
        DeleteScan(staleFolder);
        return std::nullopt;
    }
    resumed_ = true;
    resumedFolder_ = found->scanFolder;
    // The index stays valid only until entries_ changes.
    return static_cast<std::size_t>(found - entries_.begin());
}

bool CScanLog::FindVolumeScan(std::uint32_t diskNumber, std::uint64_t firstSector,
                              std::uint64_t sectorCount, ScanLogEntry& entry) {
    const std::lock_guard guard(lock_);
    std::uint64_t stamp = 0;
    const std::optional<std::size_t> found =
        FindEntry(diskNumber, firstSector, sectorCount, "", stamp);
    // The entry is copied out, so the caller's copy does not follow later changes.
    if (found) entry = entries_[*found];
    return found.has_value();
}

bool CScanLog::FindImageScan(const std::string& imagePath, ScanLogEntry& entry) {
    const std::lock_guard guard(lock_);
    // An empty path would fall through to area matching with disk 0, so it is refused here.
    if (imagePath.empty()) return false;
    std::uint64_t time = 0;
    const std::optional<std::size_t> found = FindEntry(0, 0, 0, imagePath, time);
    if (found) entry = entries_[*found];
    return found.has_value();
}

Status CScanLog::SaveScanProgress(std::uint32_t diskNumber, std::uint64_t firstSector,
                                  std::uint64_t sectorCount, const ScanProgress& progress,
                                  const std::string& scanFolder, const std::string& imagePath) {
    const std::lock_guard guard(lock_);
    // Both paths are checked before anything changes.
    if (!FitsScanLogPath(scanFolder) || !FitsScanLogPath(imagePath)) {
        return platform::kErrorFilenameTooLong;
    }
    std::uint64_t mark = 0;
    // FindEntry also discards a stale entry, so progress for a changed area starts a new entry.
    const std::optional<std::size_t> found =
        FindEntry(diskNumber, firstSector, sectorCount, imagePath, mark);
    ScanLogEntry* entry = nullptr;
    if (found) {
        entry = &entries_[*found];
    } else {
        const bool image = !imagePath.empty();
        // The mark goes into the field for the entry's kind; the other field stays 0.
        entry = &entries_.emplace_back(ScanLogEntry{.diskNumber = diskNumber,
                                                    .firstSector = firstSector,
                                                    .sectorCount = sectorCount,
                                                    .volumeStamp = image ? 0 : mark,
                                                    .imageTime = image ? mark : 0,
                                                    .imagePath = imagePath,
                                                    .scanFolder = scanFolder});
    }
    // Only the progress fields change; an existing entry keeps its scan folder.
    entry->extentStart = progress.extentStart;
    entry->extentLength = progress.extentLength;
    entry->extentDone = progress.extentDone;
    entry->sectorsDone = progress.sectorsDone;
    entry->filesFound = progress.filesFound;
    // The whole catalogue is written on every progress save.
    return SaveScanLog();
}

bool CScanLog::IsInsideScanLog(const std::string& path) const {
    std::error_code error;
    // weakly_canonical resolves "..", links and existing parts, so "ScanLog/../x" does not count
    // as inside.
    const fs::path base = fs::weakly_canonical(folder_, error);
    if (error) return false;
    const fs::path target = fs::weakly_canonical(path, error);
    if (error) return false;
    const auto [baseEnd, targetRest] =
        std::mismatch(base.begin(), base.end(), target.begin(), target.end());
    // At least one non-empty component must follow the base: "/a/ScanLog/3" is inside,
    // "/a/ScanLog" is not.
    return baseEnd == base.end() && targetRest != target.end() && !targetRest->empty();
}

Status CScanLog::DeleteScan(const std::string& scanFolder) {
    const std::lock_guard guard(lock_);
    // Only the first entry naming this folder is removed.
    const auto entry = std::find_if(entries_.begin(), entries_.end(), [&](const ScanLogEntry& e) {
        return e.scanFolder == scanFolder;
    });
    if (entry != entries_.end()) entries_.erase(entry);

    std::string folder = scanFolder;
    while (folder.size() > 1 && folder.ends_with('/')) folder.pop_back();
    std::error_code error;
    // symlink_status looks at a link itself; when nothing is there, the deletion counts as done.
    if (!fs::exists(fs::symlink_status(folder, error))) return platform::kSuccess;
    // Paths outside the scan-log folder are refused.
    if (!IsInsideScanLog(folder)) return platform::kErrorAccessDenied;
    // remove_all removes a link itself, not what it points to.
    fs::remove_all(folder, error);
    return StatusOf(error);
}

Status CScanLog::FindStoreName(std::string_view prefix, std::string& name,
                               const std::string& scanFolder) {
    std::error_code error;
    std::vector<std::string> names;
    // A folder that cannot be opened gives no entries and sets error.
    for (const fs::directory_entry& entry : fs::directory_iterator(scanFolder, error)) {
        std::string entryName = entry.path().filename().string();
        // Hidden names are skipped, and the prefix may appear anywhere in the name.
        if (!entryName.starts_with('.') && entryName.find(prefix) != std::string::npos) {
            names.push_back(std::move(entryName));
        }
    }
    if (error) return StatusOf(error);
    if (names.empty()) return platform::kErrorFileNotFound;
    // The smallest name in byte order wins: of "a1", "a10" and "a2", "a1".
    name = *std::min_element(names.begin(), names.end());
    return platform::kSuccess;
}

}  // namespace korvane::results
