#include "deep/listed_file_starts.h"

#include <algorithm>

#include "deep/carved_copy_rule.h"
#include "ntfs/run_list.h"

namespace korvane::deep {
namespace {

// A FAT file without a data cluster (an empty one) is keyed this many
// sectors before the data area, where no carved copy of a listed file can
// start.
constexpr std::uint64_t kNoClusterOffset = 32;

}  // namespace

ListedFileStarts::ListedFileStarts(const ntfs::CProfessionalNtfsRecovery& ntfs,
                                   std::uint32_t sectorSize)
    : ntfs_(ntfs), sectorSize_(sectorSize) {}

std::string LowerExtension(const results::ScanItem& item) {
    const std::string_view name = results::NameText(item.name);
    const std::size_t dot = name.rfind('.');
    std::string extension(dot == std::string_view::npos ? std::string_view{}
                                                        : name.substr(dot + 1));
    std::transform(extension.begin(), extension.end(), extension.begin(), [](unsigned char c) {
        return static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c);
    });
    return extension;
}

std::optional<std::uint64_t> ListedFileStarts::FirstDataSector(
    const results::ScanItem& item) const {
    if (item.clusterSize <= 0 || sectorSize_ == 0) return std::nullopt;
    const auto clusterBytes = static_cast<std::uint64_t>(item.clusterSize);
    switch (item.sourceKind) {
        case results::kSourceQuickNtfs:
        case results::kSourceFormattedNtfs: {
            ntfs::RunList runs;
            if (ntfs_.FindDataRuns(item.entrySector, runs) != platform::kSuccess || runs.empty() ||
                runs.front().sparse) {
                return std::nullopt;
            }
            const std::uint64_t cluster = ntfs::AdvanceCluster(0, runs.front());
            return item.volumeBase + cluster * clusterBytes / sectorSize_;
        }
        // An exFAT file's data offset is its cluster heap, where its
        // cluster 2 starts, as a FAT file's is the data area.
        case results::kSourceQuickFat:
        case results::kSourceQuickExFat:
        case results::kSourceFormattedFat: {
            const std::uint64_t dataStart = item.volumeBase + item.dataOffset;
            if (item.fsId == 0) {
                if (dataStart < kNoClusterOffset) return std::nullopt;
                return dataStart - kNoClusterOffset;
            }
            if (item.fsId < 2) return std::nullopt;
            return dataStart + std::uint64_t{item.fsId - 2} * (clusterBytes / sectorSize_);
        }
        default:
            return std::nullopt;
    }
}

void ListedFileStarts::Add(const results::ScanItem& item) {
    // A copy: the packed field may lie at any address.
    const std::uint64_t entrySector = item.entrySector;
    quickEntries_.emplace(entrySector, results::NameText(item.name));
    if (const std::optional<std::uint64_t> sector = FirstDataSector(item)) {
        starts_.insert_or_assign(*sector, Listed{LowerExtension(item), item.fileSize, true});
    }
}

bool ListedFileStarts::AddFound(const results::ScanItem& found) {
    const std::uint64_t entrySector = found.entrySector;
    if (quickEntries_.contains({entrySector, std::string(results::NameText(found.name))})) {
        return false;
    }
    const std::optional<std::uint64_t> sector = FirstDataSector(found);
    if (!sector) return true;
    const std::string extension = LowerExtension(found);
    const auto listed = starts_.find(*sector);
    // Empty files share one key and are told apart by nothing.
    if (found.fsId != 0 && listed != starts_.end() && listed->second.byQuickEngine &&
        listed->second.extension == extension && listed->second.size == found.fileSize) {
        return false;
    }
    starts_.insert_or_assign(*sector, Listed{extension, found.fileSize, false});
    return true;
}

bool ListedFileStarts::IsCarvedCopy(const results::ScanItem& carved) const {
    // A copy: the packed field may lie at any address.
    const auto listed = starts_.find(std::uint64_t{carved.entrySector});
    if (listed == starts_.end()) return false;
    return IsCarvedCopyOf({.listedExtension = listed->second.extension,
                           .listedSize = listed->second.size,
                           .carvedExtension = LowerExtension(carved),
                           .carvedSize = carved.fileSize});
}

}  // namespace korvane::deep
