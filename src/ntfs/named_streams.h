#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "ntfs/ntfs_volume.h"
#include "ntfs/run_list.h"
#include "results/scan_item.h"

namespace korvane::ntfs {

// A named $DATA attribute of a file (an alternate data stream): what a
// program stored beside the file's contents under a name of its own.
struct NamedStream {
    std::string name;  // UTF-8
    std::uint64_t size = 0;
    bool resident = false;
    std::vector<std::uint8_t> residentData;
    // A non-resident stream's runs, its pieces in the order met.
    RunList runs;
};

// The named streams of a record (fixups applied), one per name in the order
// met: those the record holds and, through its attribute list, those its
// extension records hold (a large stream may be split over several of
// them). Extension records that no longer name this record as their base
// were reused and are left out.
std::vector<NamedStream> ReadNamedStreams(const NtfsVolume& volume,
                                          std::span<const std::uint8_t> record);

// A found stream is listed as its file's name, a colon and the stream's
// name, as the file's own record still names them.
std::string StreamItemName(std::string_view fileName, std::string_view streamName);

// The stream a found item stands for, when its name is that of a named
// stream of the record at its entry sector; nothing for the file's own
// contents or when the record no longer holds that stream.
std::optional<NamedStream> FindItemStream(const NtfsVolume& volume, const results::ScanItem& item);

}  // namespace korvane::ntfs
