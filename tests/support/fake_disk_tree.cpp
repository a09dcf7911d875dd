/*
 * Builds a fake sysfs and /dev tree in a temporary folder. Each disk gets a device folder placed
 * by its bus, a sys/class/block link, attribute files and a /dev link to its image, and partitions
 * nest inside their disk's folder. entryPaths_ maps each block name to its folder, so AddPartition
 * and SetAttribute need their disk or entry added first. Environment and ScopedDiskTree then point
 * a child process or this one at the tree.
 */
#include "support/fake_disk_tree.h"

#include <stdlib.h>

#include <filesystem>
#include <fstream>

namespace korvane::test {
namespace fs = std::filesystem;

namespace {

// Creates any missing parent folders and overwrites an existing file; the text ends with a
// newline, as sysfs attribute files do.
void WriteText(const fs::path& path, const std::string& text) {
    fs::create_directories(path.parent_path());
    std::ofstream(path) << text << '\n';
}

}  // namespace

FakeDiskTree::FakeDiskTree() {
    fs::create_directories(fs::path(root_.Path()) / "sys/class/block");
    fs::create_directories(fs::path(root_.Path()) / "dev");
}

std::string FakeDiskTree::EntryPath(const std::string& entry) const { return entryPaths_.at(entry); }

void FakeDiskTree::AddDisk(const std::string& name, const std::string& imagePath,
                           const FakeDiskOptions& options) {
    const fs::path root = root_.Path();
    fs::path device = root / "sys/devices/virtual/block" / name;
    // Any bus other than "usb" or "mmc" keeps the virtual folder.
    if (options.bus == "usb") device = root / "sys/devices/pci0000:00/usb1/1-1/1-1:1.0/block" / name;
    if (options.bus == "mmc") device = root / "sys/devices/platform/mmc0/mmc0:0001/block" / name;
    fs::create_directories(device);
    // create_symlink throws if the link already exists, so adding the same name twice fails.
    fs::create_symlink(device, root / "sys/class/block" / name);
    entryPaths_[name] = device.string();

    const auto bytes = fs::file_size(imagePath);
    // The size is counted in 512-byte units whatever logicalBlockSize is: a 1 MiB image gives
    // 2048, and any remainder is dropped.
    WriteText(device / "size", std::to_string(bytes / 512));
    WriteText(device / "removable", options.removableFlag ? "1" : "0");
    WriteText(device / "queue/logical_block_size", std::to_string(options.logicalBlockSize));
    // backing_file is written only for a loop device that has a backing file set.
    if (options.isLoop && !options.loopBackingFile.empty()) {
        WriteText(device / "loop/backing_file", options.loopBackingFile);
    }
    // An absolute target keeps the link valid from any working folder.
    fs::create_symlink(fs::absolute(imagePath), root / "dev" / name);
}

void FakeDiskTree::AddPartition(const std::string& disk, const std::string& name,
                                std::uint32_t number, std::uint64_t start512,
                                std::uint64_t size512) {
    // EntryPath throws std::out_of_range when the disk was never added.
    const fs::path partition = fs::path(EntryPath(disk)) / name;
    fs::create_directories(partition);
    fs::create_symlink(partition, fs::path(root_.Path()) / "sys/class/block" / name);
    entryPaths_[name] = partition.string();
    WriteText(partition / "partition", std::to_string(number));
    WriteText(partition / "start", std::to_string(start512));
    WriteText(partition / "size", std::to_string(size512));
}

void FakeDiskTree::SetAttribute(const std::string& entry, const std::string& attribute,
                                const std::string& value) {
    WriteText(fs::path(EntryPath(entry)) / attribute, value);
}

std::map<std::string, std::string> FakeDiskTree::Environment() const {
    return {{"KORVANE_SYSFS_ROOT", root_.Join("sys")}, {"KORVANE_DEV_ROOT", root_.Join("dev")}};
}

ScopedDiskTree::ScopedDiskTree(const FakeDiskTree& tree) {
    for (const auto& [name, value] : tree.Environment()) ::setenv(name.c_str(), value.c_str(), 1);
}

// The variables are removed outright, not restored to any earlier values.
ScopedDiskTree::~ScopedDiskTree() {
    ::unsetenv("KORVANE_SYSFS_ROOT");
    ::unsetenv("KORVANE_DEV_ROOT");
}

}  // namespace korvane::test
