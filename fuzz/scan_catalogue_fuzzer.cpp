// The scan log's catalogue is read from a file that a crash, a full disk or
// another program may have damaged: any bytes must load without reading past
// them, and a loaded catalogue must save and load again unchanged.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "results/scan_log_entry.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace korvane::results;
    const std::vector<std::uint8_t> bytes(data, data + size);
    const ScanCatalogue loaded = DecodeScanCatalogue(bytes);
    if (loaded.entries.size() > kMaxScanLogEntries) std::abort();
    // Saving cuts paths that filled their field to leave room for the NUL;
    // from then on a catalogue saves and loads as itself.
    const ScanCatalogue saved = DecodeScanCatalogue(EncodeScanCatalogue(loaded));
    const ScanCatalogue again = DecodeScanCatalogue(EncodeScanCatalogue(saved));
    if (again.lastScanNumber != saved.lastScanNumber || again.entries != saved.entries)
        std::abort();
    return 0;
}
