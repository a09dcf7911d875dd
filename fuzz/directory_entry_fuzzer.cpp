// Directory sectors from hostile media: the plausibility tests, names,
// times and long-name collection must answer for any bytes of any length
// without reading past them.
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "fat/long_name_accumulator.h"
#include "layout/fat_directory_entry.h"
#include "layout/fat_directory_sector.h"
#include "layout/fat_entry_times.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace korvane::fat;
    // An exact-size copy, so that the sanitizer sees any read past it.
    const std::vector<std::uint8_t> bytes(data, data + size);
    IsDirectorySector(bytes);
    LongNameAccumulator longName;
    for (std::size_t offset = 0; offset < bytes.size(); offset += kDirectoryEntryBytes) {
        const std::span<const std::uint8_t> entry = std::span(bytes).subspan(offset);
        if (!IsValidDirEntry(entry)) {
            longName.Clear();
            continue;
        }
        IsDotPair(entry);
        if (IsLongNamePart(entry)) {
            if (!longName.AddPart(entry)) break;
            continue;
        }
        ShortNameChecksum(entry);
        CreationTime(entry);
        AccessTime(entry);
        WriteTime(entry);
        const bool folder = (EntryAttributes(entry) & kAttributeDirectory) != 0;
        const std::string name =
            longName.HasPendingParts() ? longName.TakeName() : ShortName(entry, folder);
        if (name.size() > LongNameAccumulator::kMaximumNameBytes) __builtin_trap();
    }
    return 0;
}
