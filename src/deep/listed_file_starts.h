#pragma once

#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <unordered_map>
#include <utility>

#include "ntfs/professional_ntfs_recovery.h"
#include "results/scan_item.h"

namespace korvane::deep {

// Where the data of the files that the file-system engines list begins,
// with their extensions and sizes. Carving finds the same data again
// wherever such a file was not fragmented: a carved file that starts at one
// of these sectors is a second copy of a listed file when IsCarvedCopyOf
// says so. The formatted-volume engines
// find again the files of deleted folders that the quick engine lists.
class ListedFileStarts {
public:
    // NTFS items' data runs are read from their file records through the
    // formatted NTFS engine, which reads records anywhere on the device.
    ListedFileStarts(const ntfs::CProfessionalNtfsRecovery& ntfs, std::uint32_t sectorSize);

    // A file the quick engine lists.
    void Add(const results::ScanItem& item);
    // A file a formatted-volume engine found; false, adding nothing, when it
    // is one the quick engine lists, found again in the free clusters of the
    // live file system (the folder of a deleted folder): a quick-listed file
    // of its extension and size starts where it does, or the quick engine
    // listed a file of its name from the same FILE record or directory
    // sector (which also tells apart files with no data start to compare:
    // data kept in the record, empty files).
    bool AddFound(const results::ScanItem& found);
    // A carved file where a listed file starts, of its size or of a type
    // its data can be carved as.
    bool IsCarvedCopy(const results::ScanItem& carved) const;

    // The absolute sector of an NTFS or FAT item's first data cluster; none
    // for resident data, a sparse start or fields that name no cluster.
    std::optional<std::uint64_t> FirstDataSector(const results::ScanItem& item) const;

private:
    const ntfs::CProfessionalNtfsRecovery& ntfs_;
    std::uint32_t sectorSize_;
    struct Listed {
        std::string extension;
        std::uint64_t size = 0;
        bool byQuickEngine = false;
    };
    std::unordered_map<std::uint64_t, Listed> starts_;
    // The FILE record or directory sector and the name of each file the
    // quick engine lists.
    std::set<std::pair<std::uint64_t, std::string>> quickEntries_;
};

// The text after the last dot of a name, in lower case; empty without one.
std::string LowerExtension(const results::ScanItem& item);

}  // namespace korvane::deep
