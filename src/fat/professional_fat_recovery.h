#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "disk/sector_device.h"
#include "engine/store_backed_engine.h"
#include "fat/geometry_candidates.h"
#include "fat/long_name_carries.h"

namespace korvane::fat {

using engine::ListProgressCallback;
using engine::ScanItem;
using engine::Status;

// Rebuilds the folder trees of FAT volumes that were formatted over or lost
// their boot sector and FAT. Without a trustworthy boot sector it learns the
// old layout from the directories themselves: every subdirectory begins with
// "." naming its own first cluster, so two directory starts at known sectors
// give the cluster size and where cluster 2 began. It never scans on its
// own: the deep scan hands it, in ascending order, every sector that begins
// a directory and every other sector that looks like directory entries.
// Files are read back as runs of consecutive clusters, since no FAT is left.
class CProfessionalFatRecovery : public engine::StoreBackedEngine {
public:
    // A hostile area must not make the sweep keep unbounded state: files and
    // folders met while no layout places them are kept up to these counts,
    // and further ones are not recovered.
    static constexpr std::size_t kMaximumPendingFiles = 65536;
    static constexpr std::size_t kMaximumPendingFolders = 262144;
    static constexpr std::size_t kMaximumNeededFolders = 262144;
    // No real path has more folders than its 260 characters allow; parent
    // walks stop there.
    static constexpr std::uint32_t kDeepestWalk = 256;

    CProfessionalFatRecovery();
    ~CProfessionalFatRecovery() override;

    Status OpenImage(const std::string& imagePath, std::uint16_t volumeTag) override;
    // An image read in the sector size the deep scan sweeps it in.
    Status OpenImageInSectors(const std::string& imagePath, std::uint32_t sectorSize,
                              std::uint16_t volumeTag);
    Status OpenVolume(std::uint32_t diskNumber, std::uint64_t firstSector,
                      std::uint64_t sectorCount, std::uint16_t volumeTag) override;
    // Sectors its reads went past unread (their zeros stand in the
    // results and in recovered files).
    std::uint64_t UnreadableSectors() override { return device_.unreadable->Count(); }
    void CountUnreadableIn(const std::shared_ptr<disk::UnreadableSectors>& sectors) override {
        disk::ShareUnreadable(device_, sectors);
    }
    std::uint64_t OwnUnreadableSectors() override { return device_.ownUnreadable->Count(); }
    // Files, folders and directory sectors the bounds above, and the bound
    // on saved sectors, kept it from keeping.
    engine::ScanShortfall Shortfall() override { return shortfall_; }
    // Opens on any reader of an image's bytes, as OpenImage does on a file.
    Status OpenReader(std::unique_ptr<platform::BlockReader> reader, std::uint16_t volumeTag);
    // The deep scan drives the sweep.
    Status Scan(const std::string&) override { return platform::kSuccess; }

    // A fresh store, or the named store of an interrupted sweep to add to.
    Status BeginSweep(const std::string& storeName);
    // The area's boot sector, when it is a FAT one, gives the first layout
    // and the root cluster.
    Status ReadBootSector() { return ReadBootSectorAt(areaFirstSector_); }
    // So does the boot sector of each partition of a whole disk, at its
    // partition's first sector.
    Status ReadBootSectorAt(std::uint64_t sector);
    // A sector that begins with "." and "..".
    void ExamineDirectoryStart(std::span<const std::uint8_t> bytes, std::uint64_t sector);
    // Any other sector that looks like directory entries.
    void ExamineDirectorySector(std::span<const std::uint8_t> bytes, std::uint64_t sector);
    // Places what is still waiting, writes the folders that lead to found
    // files and the files that still have no place.
    Status FinishSweep();

    std::uint32_t SectorSize() const { return sectorSize_; }
    std::uint32_t RootCluster() const { return rootCluster_; }
    const std::vector<GeometryCandidate>& Candidates() const { return candidates_.List(); }
    std::size_t SavedSectorBytes() const { return savedSectors_.Bytes(); }
    std::size_t PendingFileCount() const { return pendingFiles_.size(); }
    std::size_t CarryCount() const { return carries_.Count(); }

protected:
    std::uint32_t RootFolderId() const override { return rootCluster_; }
    Status OpenItemData(const ScanItem& item, ItemReader& reader) override;
    Status WithoutStore() const override { return platform::kErrorInvalidParameter; }

private:
    struct PendingFile {
        bool placed = false;
        ScanItem record;  // itemIndex: the cluster of the folder holding it
        // The layouts before this one in the list have been tried on it: a
        // layout that did not place it never will.
        std::size_t triedCandidates = 0;
        // The sector of the file's own entry (record.entrySector is the
        // directory's position until the file is placed), so that the file
        // is known for the entry the quick engine lists too.
        std::uint64_t entrySector = 0;
    };
    struct PendingFolder {
        ScanItem record;  // itemIndex: the cluster of the folder holding it
        GeometryCandidate candidate;
    };
    struct NeededFolder {
        GeometryCandidate candidate;
        std::uint64_t sector = 0;  // near the folder
    };
    // The cluster most recently placed, whose following sectors continue it.
    struct Run {
        GeometryCandidate candidate;
        std::uint32_t cluster = 0;
        std::uint64_t firstSector = 0;
        bool Empty() const { return candidate.Empty(); }
    };
    // Where examined bytes belong.
    struct Directory {
        std::uint64_t position = 0;
        std::uint32_t cluster = 0;
        // The sector the examined bytes end in: bytes joined from a carried
        // long name end in the sector that continued it.
        std::uint64_t endSector = 0;
    };
    using Candidate = std::optional<GeometryCandidate>;

    Status OpenOnDevice(std::uint64_t firstSector, std::uint32_t sectorSize,
                        std::uint16_t volumeTag);
    bool ReadArea(std::uint64_t sector, std::uint32_t count, std::vector<std::uint8_t>& bytes);
    std::uint64_t AreaEnd() const { return areaFirstSector_ + areaSectorCount_; }

    // The sweep (professional_fat_sweep.cpp).
    void ResolveBySector(std::span<const std::uint8_t> bytes, std::uint64_t sector);
    void ParseAndContinue(std::vector<std::uint8_t> bytes, Candidate candidate, Directory at);
    std::optional<LongNameCarry> ParseDirectoryBytes(const Candidate& candidate,
                                                     std::span<const std::uint8_t> bytes,
                                                     Directory at);
    void IdentifyDirectory(const Candidate& candidate, std::span<const std::uint8_t> bytes,
                           Directory& at);
    void RecordFolder(const Candidate& candidate, std::span<const std::uint8_t> entry,
                      const std::string& name, const Directory& at);
    void RecordFile(const Candidate& candidate, std::span<const std::uint8_t> entry,
                    const std::string& name, const Directory& at, std::uint64_t entrySector);
    ScanItem EntryRecord(const Candidate& candidate, std::span<const std::uint8_t> entry,
                         const std::string& name, bool isFolder);
    void MarkNeeded(const Candidate& candidate, const Directory& at);

    // Folders and placing (professional_fat_tree.cpp).
    std::optional<std::uint32_t> ParentOf(std::uint32_t cluster,
                                          const GeometryCandidate& candidate);
    std::uint32_t FoundFolderLevel(const Candidate& candidate, std::uint32_t cluster);
    void PlacePendingFile(PendingFile& file, const GeometryCandidate& candidate);
    void FlushPendingFiles();
    void ResolveSavedSectors();
    void StoreNeededFolders();
    void StoreFolder(ScanItem record, std::uint32_t parent, std::uint32_t level);

    // Layouts against the old folders (professional_fat_layout_checks.cpp).
    // The layout, when exactly one cluster size puts the folders around a
    // lone directory start (its parent, the root listing it, its
    // sub-folders) where they were written; it is added to the candidates.
    std::optional<GeometryCandidate> LayoutFromOneStart(std::span<const std::uint8_t> start,
                                                        std::uint64_t sector,
                                                        std::uint32_t cluster);
    bool FitsAroundStart(const GeometryCandidate& layout, std::span<const std::uint8_t> start,
                         std::uint32_t cluster);
    // The folder's first cluster under the layout opens with its own dot
    // pair (left in sector).
    bool OpensFolder(const GeometryCandidate& layout, std::uint32_t cluster,
                     std::vector<std::uint8_t>& sector);

    // Probes and the content check (professional_fat_probes.cpp).
    std::uint32_t FindFolderHighWord(const GeometryCandidate& candidate, std::uint16_t lowWord);
    std::uint32_t FindFileHighWord(const GeometryCandidate& candidate, const std::string& name,
                                   std::uint16_t lowWord);
    std::uint32_t ContentCheck(const ScanItem& item, std::uint32_t sectorsPerCluster);

    disk::SectorDevice device_;
    bool opened_ = false;
    std::uint64_t areaFirstSector_ = 0;
    std::uint64_t areaSectorCount_ = 0;
    std::uint16_t volumeTag_ = 0;
    std::uint32_t sectorSize_ = disk::kImageSectorSize;
    std::uint32_t rootCluster_ = 2;

    GeometryCandidates candidates_;
    std::vector<PendingFile> pendingFiles_;
    // What the last flush tried: the layouts then, and whether a file has
    // waited since.
    std::size_t flushedCandidates_ = 0;
    bool flushDue_ = false;
    LongNameCarries carries_;
    SavedSectors savedSectors_;
    std::map<std::uint32_t, PendingFolder> pendingFolders_;
    std::map<std::uint32_t, NeededFolder> neededFolders_;
    Run currentRun_;
    Run savedRun_;
    engine::ScanShortfall shortfall_;
};

}  // namespace korvane::fat
