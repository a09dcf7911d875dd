// exFAT directory bytes from hostile media: the entry set parser and the
// system file search must answer for any bytes of any length without reading
// past them, and hand out sets that lie inside the bytes, in order, apart.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "exfat/exfat_entry_set.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace korvane::exfat;
    // An exact-size copy, so that the sanitizer sees any read past it.
    const std::vector<std::uint8_t> bytes(data, data + size);
    FindSystemFile(bytes, kAllocationBitmapType);
    FindSystemFile(bytes, kUpcaseTableType);
    std::size_t nextFree = 0;
    ParseEntrySets(bytes, [&](const EntrySet& set) {
        // At most 255 UTF-16 units, each at most 3 bytes of UTF-8.
        if (set.offset < nextFree || set.streamOffset != set.offset + kEntryBytes ||
            set.streamOffset + kEntryBytes > bytes.size() || set.name.size() > 255 * 3) {
            __builtin_trap();
        }
        nextFree = set.streamOffset + kEntryBytes;
    });
    return 0;
}
