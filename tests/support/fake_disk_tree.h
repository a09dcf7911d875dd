#pragma once

#include <cstdint>
#include <map>
#include <string>

#include "support/fixtures.h"

namespace korvane::test {

struct FakeDiskOptions {
    bool removableFlag = false;
    std::string bus;  // "", "usb" or "mmc": where the device hangs in sysfs
    std::uint32_t logicalBlockSize = 512;
    bool isLoop = false;
    std::string loopBackingFile;  // loop devices are listed only with one
};

// A sysfs and /dev tree in a temporary folder, with image files standing in
// for block devices, for the disk table's test seam.
class FakeDiskTree {
public:
    FakeDiskTree();

    void AddDisk(const std::string& name, const std::string& imagePath,
                 const FakeDiskOptions& options = {});
    void AddPartition(const std::string& disk, const std::string& name, std::uint32_t number,
                      std::uint64_t start512, std::uint64_t size512);
    // Writes an attribute file below a block entry ("sda", "size").
    void SetAttribute(const std::string& entry, const std::string& attribute,
                      const std::string& value);

    // KORVANE_SYSFS_ROOT and KORVANE_DEV_ROOT for a child process.
    std::map<std::string, std::string> Environment() const;

private:
    std::string EntryPath(const std::string& entry) const;

    TemporaryFolder root_;
    std::map<std::string, std::string> entryPaths_;
};

// Points this process at a fake tree while it lives.
class ScopedDiskTree {
public:
    explicit ScopedDiskTree(const FakeDiskTree& tree);
    ~ScopedDiskTree();
    ScopedDiskTree(const ScopedDiskTree&) = delete;
    ScopedDiskTree& operator=(const ScopedDiskTree&) = delete;
};

}  // namespace korvane::test
