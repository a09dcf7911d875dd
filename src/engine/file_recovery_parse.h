#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/recovery_output.h"
#include "platform/errors.h"
#include "results/callbacks.h"
#include "results/scan_item.h"

namespace korvane::disk {
class UnreadableSectors;
}

namespace korvane::engine {

using platform::Status;
using results::FileProgressCallback;
using results::ListProgressCallback;
using results::PreviewProgressCallback;
using results::ScanItem;
using results::ScanProgressCallback;

// Capacity of the path buffer ExtractPreview fills, in UTF-16 units.
inline constexpr std::size_t kPreviewPathCapacity = 260;

// A recovery engine: opened on one area (a sector range of a disk, or an
// image file), it runs one scan, keeps what it found in its result store
// and afterwards answers questions about the found items and copies their
// data out. Engines have no locks: one thread uses an engine at a time.
//
// An operation an engine does not support ("not live") keeps the default
// here: it returns 0 and leaves its outputs untouched.
// What the bounds on a scan's memory kept it from keeping (a hostile or
// huge area must not exhaust memory): told with the scan's result, so that
// files are not lost without a word.
struct ScanShortfall {
    // Entries of files met before any layout placed their folder.
    std::uint64_t filesNotKept = 0;
    // Folders whose name and place were not kept: files below them lose
    // part of their path.
    std::uint64_t foldersNotKept = 0;
    // Directory sectors not kept for a later look, whose files may be
    // missing or nameless.
    std::uint64_t sectorsNotKept = 0;

    bool Any() const { return filesNotKept != 0 || foldersNotKept != 0 || sectorsNotKept != 0; }
    ScanShortfall& operator+=(const ScanShortfall& other) {
        filesNotKept += other.filesNotKept;
        foldersNotKept += other.foldersNotKept;
        sectorsNotKept += other.sectorsNotKept;
        return *this;
    }
};

class IFileRecoveryParse {
public:
    virtual ~IFileRecoveryParse() = default;

    virtual Status OpenImage(const std::string& imagePath, std::uint16_t volumeTag);
    virtual Status OpenVolume(std::uint32_t diskNumber, std::uint64_t firstSector,
                              std::uint64_t sectorCount, std::uint16_t volumeTag);
    // Always 0. The weight is the percentage of the whole progress bar that
    // this engine's steps 0-100 cover.
    virtual Status SetCallbacks(ScanProgressCallback scanCallback, FileProgressCallback fileCallback,
                                void* context, int weight);
    // With an empty name a fresh store is made and the area scanned; with a
    // name, a quick engine reopens that earlier scan's store instead.
    virtual Status Scan(const std::string& resumeStoreName);
    // A null folder lists the root with level 0 and is refused (87) with any
    // other level.
    virtual Status ListChildren(const ScanItem* folder, std::uint32_t level,
                                std::vector<ScanItem>& children);
    virtual Status CountFiles(const ScanItem* folder, std::uint32_t level, std::uint32_t& count);
    virtual std::uint64_t GetItemCount();
    // Sectors the scan could not read, which it went on past, each once
    // however many of the engine's reads met it.
    virtual std::uint64_t UnreadableSectors() { return 0; }
    // From now on the engine keeps the sectors it cannot read in the set
    // given, shared with the other readers of the same source (the
    // recognition of the area, the engines of a deep scan), so that a
    // sector counts once however many of them meet it; UnreadableSectors
    // then counts the set.
    virtual void CountUnreadableIn(const std::shared_ptr<disk::UnreadableSectors>&) {}
    // Sectors the engine's own reads gave as zeros so far, each once: what
    // grows across a recovery is the part of the file that did not read
    // (disk::SectorDevice::ownUnreadable).
    virtual std::uint64_t OwnUnreadableSectors() { return 0; }
    // What the scan's bounds made it leave out; nothing unless told.
    virtual ScanShortfall Shortfall() { return {}; }
    // Writes what the engine's result store still holds in memory to its
    // files, so that a saved scan position and the files agree.
    virtual Status FlushResults();
    // The folder path inside the volume, each folder followed by "\"; the
    // capacity counts UTF-16 units, as the program's other text capacities do.
    virtual Status ComposePath(const ScanItem* item, std::string& path, std::size_t capacity);
    // Writes the item at the target: a file as a new file (never over an
    // existing one), a folder with everything under it. levelBase counts the
    // separators of the folder the target's path starts from, which a
    // folder's recovery leaves out of the levels it lists.
    virtual Status RecoverItem(const ScanItem* item, const RecoveryTarget& target, int levelBase);
    // Position is relative to the area; a length of 0 means no free sector
    // follows.
    virtual Status NextFreeExtent(std::uint64_t& position, std::uint64_t& length);
    virtual Status SetListCallback(ListProgressCallback callback, void* context);
    // 1 when the records were read (also when the callback stopped the
    // reading), 0 when they could not be.
    virtual Status ListByType(const std::string& filter, std::vector<ScanItem>& items);
    // The files ListByType gives, handed to visit one at a time in the same
    // order, for callers that keep none of them. An engine whose store can
    // read them in order holds no list of them all; the others list first.
    virtual Status VisitByType(const std::string& filter,
                               const std::function<void(const ScanItem& item)>& visit);
    // 0 when an allocation map of the area is now available.
    virtual Status BuildUsageMap();
    // Into a file whose path the engine chooses and writes into path, or,
    // with memory given, into memory up to byteCount bytes (byteCount is
    // then set to the bytes delivered).
    virtual Status ExtractPreview(const ScanItem* item, std::string& path, std::uint8_t* memory,
                                  std::uint32_t& byteCount, PreviewProgressCallback callback,
                                  void* context);

    // The folder of the scan log that keeps this scan's result stores, given
    // by whoever runs the scan (a deep scan settles its own with the scan
    // log). Set it before Scan; an engine never looks for a current folder
    // that another scan could change.
    void SetScanFolder(std::string scanFolder) { scanFolder_ = std::move(scanFolder); }
    const std::string& ScanFolder() const { return scanFolder_; }

    // Whether the scan lists the files the file system still holds as well
    // as the deleted ones (state results::kStateLive), for copying out a
    // volume that no longer mounts. Set it before Scan; engines that read no
    // file system's listing ignore it.
    void SetListLiveFiles(bool list) { listLiveFiles_ = list; }
    bool ListsLiveFiles() const { return listLiveFiles_; }

protected:
    std::string scanFolder_;
    bool listLiveFiles_ = false;
};

}  // namespace korvane::engine
