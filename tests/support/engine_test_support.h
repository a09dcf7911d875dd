#pragma once

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/file_recovery_parse.h"
#include "results/scan_log.h"

namespace korvane::test {

// A field of a packed ScanItem as a value: the test macros take their
// arguments by reference, which a packed field cannot give.
template <typename Field>
Field Copy(Field field) {
    return field;
}

// The scan log of this test process, in a temporary folder that is also
// the process's XDG_DATA_HOME (preview files go there).
results::CScanLog& TestScanLog();
// A fresh scan folder of that log, as a scan session takes before a quick
// scan; engines are given it with SetScanFolder.
std::string FreshScanFolder();

// An engine opened on an image and scanned; the scan's result in status.
template <typename Engine>
struct ScannedImage {
    std::unique_ptr<Engine> engine;
    platform::Status status = 0;
};
template <typename Engine>
ScannedImage<Engine> ScanImage(const std::string& imagePath) {
    ScannedImage<Engine> scanned;
    scanned.engine = std::make_unique<Engine>();
    scanned.engine->SetScanFolder(FreshScanFolder());
    EXPECT_EQ(scanned.engine->OpenImage(imagePath, 1), 0) << imagePath;
    scanned.status = scanned.engine->Scan("");
    return scanned;
}

// The item's folder path as "/"-separated text ("Documents/Reports/").
std::string FolderPath(engine::IFileRecoveryParse& engine, const results::ScanItem& item);
// Every file the type listing gives.
std::vector<results::ScanItem> AllFiles(engine::IFileRecoveryParse& engine);
// A folder's listing (the root: nullptr at level 0), expecting success.
std::vector<results::ScanItem> Children(engine::IFileRecoveryParse& engine,
                                        const results::ScanItem* folder, std::uint32_t level);
// The item of that name in a listing, or nullptr.
const results::ScanItem* Named(const std::vector<results::ScanItem>& items, std::string_view name);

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

// The deleted files The Sleuth Kit's `fls -r -d -p` lists in an image
// ("r/r * 519:\tDocuments/_otes.txt", "-/r * 73-128-2:\ta.txt"): path ->
// the address icat takes, without the orphans fls collects itself.
std::map<std::string, std::string> DeletedFilesByFls(const std::string& image);

// The folder of the third-party test images (KORVANE_TESTDATA, default
// shared/testdata beside the source tree).
std::string TestDataFolder();

}  // namespace korvane::test
