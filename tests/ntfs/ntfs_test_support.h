#pragma once

#include <string>

#include "ntfs/fast_ntfs_recovery.h"
#include "support/engine_test_support.h"

namespace korvane::ntfs::test {

using korvane::test::AllFiles;
using korvane::test::Copy;
using korvane::test::FileMd5;
using korvane::test::FolderPath;
using korvane::test::FreshScanFolder;
using korvane::test::KeyEntry;
using korvane::test::ReadKey;

using ScannedImage = korvane::test::ScannedImage<CFastNtfsRecovery>;
inline ScannedImage ScanImage(const std::string& imagePath) {
    return korvane::test::ScanImage<CFastNtfsRecovery>(imagePath);
}

}  // namespace korvane::ntfs::test
