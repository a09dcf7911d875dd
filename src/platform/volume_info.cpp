/*
 * Answers questions about volumes named by their block device. It finds the file system and label
 * libblkid sees, where the kernel has mounted a volume, how much space the mounted file system
 * has, and how to flush it. IdentifyVolume does the probing, and the name and label helpers call
 * it on a whole device. MountPointOf scans this process's mount table by device number. The space
 * and flush helpers build on it, answering kErrorNotReady or skipping the file-system flush when
 * nothing is mounted.
 */
#include "platform/volume_info.h"

#include <blkid/blkid.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <memory>
#include <sstream>

#include "platform/file.h"

namespace korvane::platform {
namespace {

// Lets Probe free the libblkid probe on each return path of the functions that make one.
struct ProbeDeleter {
    void operator()(blkid_struct_probe* probe) const { blkid_free_probe(probe); }
};
using Probe = std::unique_ptr<blkid_struct_probe, ProbeDeleter>;

std::string ProbeValue(blkid_probe probe, const char* name) {
    const char* data = nullptr;
    // A missing tag or a failed lookup gives an empty string, which callers read as none.
    return blkid_probe_lookup_value(probe, name, &data, nullptr) == 0 && data != nullptr
               ? std::string(data)
               : std::string();
}

std::string DisplayName(const std::string& type, const std::string& version) {
    if (type == "ntfs") return "NTFS";
    // Only a VERSION of "FAT32" gives FAT32; any other vfat version shows as FAT.
    if (type == "vfat") return version == "FAT32" ? "FAT32" : "FAT";
    if (type == "exfat") return "exFAT";
    // Any other type keeps the TYPE text libblkid reported.
    return type;
}

// Mount points in mountinfo escape blanks and backslashes as octal.
std::string UnescapeMountField(const std::string& field) {
    std::string out;
    for (std::size_t i = 0; i < field.size(); ++i) {
        // Decodes only a backslash followed by three octal digits, so "\040" becomes a space; a
        // backslash without them is kept as is.
        const bool octal = field[i] == '\\' && i + 3 < field.size() &&
                           field.substr(i + 1, 3).find_first_not_of("01234567") == std::string::npos;
        if (octal) {
            out.push_back(static_cast<char>(((field[i + 1] - '0') << 6) |
                                            ((field[i + 2] - '0') << 3) | (field[i + 3] - '0')));
            i += 3;
        } else {
            out.push_back(field[i]);
        }
    }
    return out;
}

}  // namespace

Status IdentifyVolume(const File& device, std::uint64_t offset, std::uint64_t length,
                      VolumeIdentity& identity) {
    Probe probe(blkid_new_probe());
    // Offset and length limit the probe to one stretch of the device, so a partition can be probed
    // through the whole-disk descriptor.
    if (!probe || blkid_probe_set_device(probe.get(), device.Descriptor(),
                                         static_cast<blkid_loff_t>(offset),
                                         static_cast<blkid_loff_t>(length)) != 0) {
        return kErrorUnrecognizedVolume;
    }
    blkid_probe_enable_superblocks(probe.get(), 1);
    blkid_probe_set_superblocks_flags(probe.get(),
                                      BLKID_SUBLKS_TYPE | BLKID_SUBLKS_VERSION | BLKID_SUBLKS_LABEL);
    // safeprobe fails both when nothing is found and when several signatures conflict, so an
    // ambiguous volume counts as unrecognized.
    if (blkid_do_safeprobe(probe.get()) != 0) return kErrorUnrecognizedVolume;
    const std::string type = ProbeValue(probe.get(), "TYPE");
    if (type.empty()) return kErrorUnrecognizedVolume;
    identity.fileSystem = DisplayName(type, ProbeValue(probe.get(), "VERSION"));
    // A volume without a label gives an empty label, not a failure.
    identity.label = ProbeValue(probe.get(), "LABEL");
    return kSuccess;
}

Status VolumeFileSystemName(const std::string& devicePath, std::string& name) {
    File device;
    VolumeIdentity identity;
    if (File::OpenForReading(devicePath, device) != kSuccess ||
        IdentifyVolume(device, 0, 0, identity) != kSuccess) {
        return kErrorUnrecognizedVolume;
    }
    name = identity.fileSystem;
    return kSuccess;
}

std::string VolumeLabel(const std::string& devicePath) {
    File device;
    VolumeIdentity identity;
    if (File::OpenForReading(devicePath, device) == kSuccess) {
        // A failed open or probe leaves the label empty, indistinguishable from a volume that has
        // none.
        IdentifyVolume(device, 0, 0, identity);
    }
    return identity.label;
}

std::optional<std::string> MountPointOf(const std::string& devicePath) {
    struct stat device {};
    // Only block devices carry a device number to match; an image file or missing path gives no
    // mount point.
    if (::stat(devicePath.c_str(), &device) != 0 || !S_ISBLK(device.st_mode)) return std::nullopt;
    std::ifstream mountInfo("/proc/self/mountinfo");
    std::string line;
    while (std::getline(mountInfo, line)) {
        std::istringstream fields(line);
        std::string id, parent, majorMinor, root, mountPoint;
        // The first five mountinfo fields are mount ID, parent ID, major:minor, root within the
        // file system, and mount point.
        if (!(fields >> id >> parent >> majorMinor >> root >> mountPoint)) continue;
        unsigned major = 0, minor = 0;
        if (std::sscanf(majorMinor.c_str(), "%u:%u", &major, &minor) != 2) continue;
        // Only a mount of the file system's root counts, so a bind mount of a subfolder of the
        // device is skipped; the first matching line wins.
        if (major == ::major(device.st_rdev) && minor == ::minor(device.st_rdev) && root == "/") {
            return UnescapeMountField(mountPoint);
        }
    }
    return std::nullopt;
}

Status FileSystemSpaceAt(const std::string& path, FileSystemSpace& space) {
    struct statvfs status {};
    if (::statvfs(path.c_str(), &status) != 0) return LastErrorStatus();
    // Block counts are in f_frsize units; widening to 64 bits before multiplying keeps large
    // volumes from overflowing.
    space.totalBytes = std::uint64_t{status.f_blocks} * status.f_frsize;
    space.freeBytes = std::uint64_t{status.f_bfree} * status.f_frsize;
    space.availableBytes = std::uint64_t{status.f_bavail} * status.f_frsize;
    return kSuccess;
}

Status MountedVolumeSpace(const std::string& devicePath, FileSystemSpace& space) {
    const std::optional<std::string> mountPoint = MountPointOf(devicePath);
    if (!mountPoint) return kErrorNotReady;
    return FileSystemSpaceAt(*mountPoint, space);
}

Status VolumeFreeSpace(const std::string& devicePath, std::uint64_t& freeBytes) {
    FileSystemSpace space;
    const Status status = MountedVolumeSpace(devicePath, space);
    // freeBytes is left unchanged on failure.
    if (status == kSuccess) freeBytes = space.availableBytes;
    return status;
}

void FlushVolume(const std::string& devicePath) {
    if (const std::optional<std::string> mountPoint = MountPointOf(devicePath)) {
        File mounted;
        // syncfs writes back the whole mounted file system through a descriptor on its mount
        // point; the device sync that follows then flushes the partition device.
        if (File::OpenForReading(*mountPoint, mounted) == kSuccess) ::syncfs(mounted.Descriptor());
    }
    File device;
    if (File::OpenForReading(devicePath, device) == kSuccess) device.Sync();
}

}  // namespace korvane::platform
