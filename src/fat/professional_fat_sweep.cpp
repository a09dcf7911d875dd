// How the formatted-volume engine reads the directory sectors the sweep
// hands it: which directory they belong to, the files and folders in them,
// and the long names that run on into a later sector.
#include <unordered_set>

#include "fat/long_name_accumulator.h"
#include "fat/professional_fat_recovery.h"
#include "layout/fat_directory_entry.h"
#include "layout/fat_entry_times.h"
#include "platform/little_endian.h"
#include "results/scan_item.h"

namespace korvane::fat {
namespace {

bool BeginsWithLabel(std::span<const std::uint8_t> bytes) {
    return EntryAttributes(bytes) == kAttributeVolumeLabel;
}

}  // namespace

void CProfessionalFatRecovery::ParseAndContinue(std::vector<std::uint8_t> bytes,
                                                Candidate candidate, Directory at) {
    if (!candidate) candidate = candidates_.Find(at.position, at.cluster);
    for (;;) {
        std::optional<LongNameCarry> carry = ParseDirectoryBytes(candidate, bytes, at);
        if (!carry) return;
        // The rest of the name may lie in a sector met earlier that no
        // layout placed then.
        std::optional<SavedSectors::Taken> next = savedSectors_.TakeContinuation(*carry);
        if (!next) {
            if (carry->checksum != 0) carries_.Add(std::move(*carry));
            return;
        }
        bytes = std::move(carry->bytes);
        bytes.insert(bytes.end(), next->bytes.begin(), next->bytes.end());
        at.endSector = next->sector;
    }
}

void CProfessionalFatRecovery::IdentifyDirectory(const Candidate& candidate,
                                                 std::span<const std::uint8_t> bytes,
                                                 Directory& at) {
    if (bytes.size() < 2 * kDirectoryEntryBytes) return;
    // Only a root directory holds a volume label.
    if (BeginsWithLabel(bytes)) {
        at.cluster = rootCluster_;
        if (candidate) at.position = candidate->DataStart();
        return;
    }
    if (IsDotPair(bytes)) {
        at.cluster = EntryFirstCluster(bytes);
        return;
    }
    if (!candidate) return;
    std::vector<std::uint8_t> sector;
    if (!ReadArea(candidate->ClusterFirstSector(at.cluster), 1, sector)) return;
    if (IsDotPair(sector)) return;
    // Bytes from inside a directory: a sub-folder listed in them names,
    // with its "..", the directory they belong to.
    for (std::size_t offset = 0; offset + kDirectoryEntryBytes <= bytes.size();
         offset += kDirectoryEntryBytes) {
        const std::span<const std::uint8_t> entry = bytes.subspan(offset);
        if (entry[0] == kEndOfDirectoryMarker) return;
        if ((EntryAttributes(entry) & kAttributeDirectory) == 0 || IsLongNamePart(entry) ||
            !IsValidDirEntry(entry)) {
            continue;
        }
        const std::string name = ShortName(entry, true);
        if (name.empty() || name == "." || name == "..") continue;
        const std::uint64_t first =
            candidate->ClusterFirstSector(EntryRecord(candidate, entry, name, true).fsId);
        if (first == kNoSector || first >= AreaEnd() || !ReadArea(first, 1, sector)) return;
        if (IsDotPair(sector)) {
            const std::uint32_t parent = DotDotCluster(sector);
            at.cluster = parent != 0 ? parent : rootCluster_;
            at.position = candidate->ClusterFirstSector(at.cluster);
            return;
        }
    }
}

std::optional<LongNameCarry> CProfessionalFatRecovery::ParseDirectoryBytes(
    const Candidate& candidate, std::span<const std::uint8_t> bytes, Directory at) {
    IdentifyDirectory(candidate, bytes, at);
    LongNameAccumulator longName;
    std::size_t firstPart = 0;
    std::uint8_t checksum = 0;
    for (std::size_t offset = 0; offset + kDirectoryEntryBytes <= bytes.size();
         offset += kDirectoryEntryBytes) {
        const std::span<const std::uint8_t> entry = bytes.subspan(offset);
        if (entry[0] == kEndOfDirectoryMarker) return std::nullopt;
        if (!IsValidDirEntry(entry)) {
            longName.Clear();
            continue;
        }
        const std::uint8_t attributes = EntryAttributes(entry);
        if (attributes == kAttributeLongName) {
            if (!longName.HasPendingParts()) firstPart = offset;
            // A twenty-first part: no name is that long, the bytes are corrupt.
            if (!longName.AddPart(entry)) return std::nullopt;
            checksum = entry[kLongNameChecksum];
            continue;
        }
        const bool isFolder = (attributes & kAttributeDirectory) != 0;
        if (!isFolder && (attributes & kAttributeArchive) == 0) {
            longName.Clear();
            continue;
        }
        const std::string name =
            longName.HasPendingParts() ? longName.TakeName() : ShortName(entry, isFolder);
        if (name.empty() || (isFolder && name == "..")) continue;
        if (isFolder && name == ".") {
            at.cluster = EntryFirstCluster(entry);
        } else if (isFolder) {
            RecordFolder(candidate, entry, name, at);
        } else {
            // The bytes end with a whole sector, which holds every short
            // entry of joined bytes.
            const std::uint64_t sectorsFromEnd = (bytes.size() - 1 - offset) / sectorSize_;
            RecordFile(candidate, entry, name, at, at.endSector - sectorsFromEnd);
        }
    }
    if (!longName.HasPendingParts()) return std::nullopt;
    LongNameCarry carry;
    carry.checksum = checksum;
    carry.candidate = candidate.value_or(GeometryCandidate{});
    carry.directory = at.cluster;
    carry.sector = at.position;
    carry.bytes.assign(bytes.begin() + static_cast<std::ptrdiff_t>(firstPart), bytes.end());
    return carry;
}

ScanItem CProfessionalFatRecovery::EntryRecord(const Candidate& candidate,
                                               std::span<const std::uint8_t> entry,
                                               const std::string& name, bool isFolder) {
    ScanItem item{};
    item.volumeTag = volumeTag_;
    item.sourceKind = results::kSourceFormattedFat;
    item.isDirectory = isFolder ? 1 : 0;
    item.state = 1;
    item.fsId = EntryFirstCluster(entry);
    // A deleted FAT32 entry may have lost its high word; where the old
    // layout is known, the clusters it could name are looked at.
    const std::uint16_t lowWord = platform::LoadLe16(entry, kEntryClusterLow);
    if (candidate && IsDeletedEntry(entry) && item.fsId == lowWord && lowWord != 0) {
        const std::uint32_t high = isFolder ? FindFolderHighWord(*candidate, lowWord)
                                            : FindFileHighWord(*candidate, name, lowWord);
        item.fsId = high << 16 | lowWord;
    }
    item.creationTime = CreationTime(entry);
    item.accessTime = AccessTime(entry);
    item.modifyTime = WriteTime(entry);
    item.fileSize = isFolder ? 0 : EntryFileSize(entry);
    results::StoreNameText(item.name, name);
    return item;
}

void CProfessionalFatRecovery::RecordFolder(const Candidate& candidate,
                                            std::span<const std::uint8_t> entry,
                                            const std::string& name, const Directory& at) {
    ScanItem record = EntryRecord(candidate, entry, name, true);
    record.itemIndex = at.cluster;
    record.entrySector = at.position;
    const std::uint32_t cluster = record.fsId;
    if (cluster == 0 || cluster == at.cluster) return;
    // Folders wait until a found file needs them; the last entry seen for a
    // cluster says where it sits.
    if (pendingFolders_.size() >= kMaximumPendingFolders && !pendingFolders_.contains(cluster)) {
        ++shortfall_.foldersNotKept;
        return;
    }
    pendingFolders_[cluster] = {record, candidate.value_or(GeometryCandidate{})};
}

void CProfessionalFatRecovery::RecordFile(const Candidate& candidate,
                                          std::span<const std::uint8_t> entry,
                                          const std::string& name, const Directory& at,
                                          std::uint64_t entrySector) {
    ScanItem record = EntryRecord(candidate, entry, name, false);
    record.entrySector = at.position;
    if (candidate) {
        record.itemIndex = at.cluster;
        PendingFile file{false, record, 0, entrySector};
        PlacePendingFile(file, *candidate);
        if (!file.placed) return;
    } else {
        // Kept until a layout that places its directory turns up.
        if (pendingFiles_.size() >= kMaximumPendingFiles) {
            ++shortfall_.filesNotKept;
            return;
        }
        record.itemIndex = at.cluster;
        pendingFiles_.push_back({false, record, 0, entrySector});
        flushDue_ = true;
    }
    MarkNeeded(candidate, at);
}

void CProfessionalFatRecovery::MarkNeeded(const Candidate& candidate, const Directory& at) {
    // The file's folder and those above it, up to the root, a folder met
    // twice (a loop of parents) or a walk deeper than any path.
    std::unordered_set<std::uint32_t> met;
    GeometryCandidate walkCandidate = candidate.value_or(GeometryCandidate{});
    std::uint64_t walkSector = at.position;
    std::uint32_t x = at.cluster;
    for (std::uint32_t step = 0; x > rootCluster_ && step < kDeepestWalk; ++step) {
        if (!met.insert(x).second) return;
        if (neededFolders_.size() < kMaximumNeededFolders) {
            neededFolders_.try_emplace(x, NeededFolder{walkCandidate, walkSector});
        } else if (!neededFolders_.contains(x)) {
            ++shortfall_.foldersNotKept;
        }
        if (const auto pending = pendingFolders_.find(x); pending != pendingFolders_.end()) {
            const std::uint32_t parent = pending->second.record.itemIndex;
            if (parent == x) return;
            walkCandidate = pending->second.candidate;
            walkSector = pending->second.record.entrySector;
            x = parent;
            continue;
        }
        const std::optional<std::uint32_t> parent = ParentOf(x, walkCandidate);
        if (!parent || *parent == x) return;
        walkSector = walkCandidate.ClusterFirstSector(*parent);
        x = *parent;
    }
}

}  // namespace korvane::fat
