#pragma once

#include <memory>
#include <string>
#include <vector>

#include "ntfs/fast_ntfs_recovery.h"

namespace korvane::ntfs::test {

// A field of a packed ScanItem as a value: the test macros take their
// arguments by reference, which a packed field cannot give.
template <typename Field>
Field Copy(Field field) {
    return field;
}

// Points the scan log of this test process at a temporary folder (once)
// and starts a fresh scan folder, as the scan window does before a scan.
void FreshScanFolder();

// An engine opened on an image and scanned; the scan's result in status.
struct ScannedImage {
    std::unique_ptr<CFastNtfsRecovery> engine;
    Status status = 0;
};
ScannedImage ScanImage(const std::string& imagePath);

// The item's folder path as "/"-separated text ("Documents/Reports/").
std::string FolderPath(CFastNtfsRecovery& engine, const ScanItem& item);
// Every file the type listing gives.
std::vector<ScanItem> AllFiles(CFastNtfsRecovery& engine);

// One line of an image's answer key (tests/fixtures/images/NAME.key.tsv).
struct KeyEntry {
    std::string path;  // "/"-separated from the root
    std::uint64_t size = 0;
    std::string md5;
    bool intact = true;
};
std::vector<KeyEntry> ReadKey(const std::string& imageName);

// md5 of a file's bytes, as md5sum prints it.
std::string FileMd5(const std::string& path);

}  // namespace korvane::ntfs::test
