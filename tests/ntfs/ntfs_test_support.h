/*
 * Helpers for NTFS engine tests: scanning an image with CFastNtfsRecovery, and reading item lists
 * back by name. Names and Named both read names through results::NameText, so a listing compared
 * with Names and a lookup made with Named spell names the same way.
 */
#pragma once

#include <string>
#include <string_view>
#include <vector>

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

// Names as a listing shows them, folders with a trailing "/".
inline std::vector<std::string> Names(const std::vector<ScanItem>& items) {
    std::vector<std::string> names;
    for (const ScanItem& item : items) {
        // The slash keeps a file and a folder of one name apart when whole listings are compared.
        names.push_back(std::string(results::NameText(item.name)) + (item.isDirectory ? "/" : ""));
    }
    return names;
}

// The first item of that name, or none.
inline const ScanItem* Named(const std::vector<ScanItem>& items, std::string_view name) {
    for (const ScanItem& item : items) {
        if (results::NameText(item.name) == name) return &item;
    }
    return nullptr;
}

}  // namespace korvane::ntfs::test
