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

struct ProbeDeleter {
    void operator()(blkid_struct_probe* probe) const { blkid_free_probe(probe); }
};
using Probe = std::unique_ptr<blkid_struct_probe, ProbeDeleter>;

// Probes the superblock; false when the device cannot be read or holds no
// file system libblkid knows.
bool ProbeSuperblock(const std::string& devicePath, std::string& type, std::string& version,
                     std::string& label) {
    Probe probe(blkid_new_probe_from_filename(devicePath.c_str()));
    if (!probe) return false;
    blkid_probe_enable_superblocks(probe.get(), 1);
    blkid_probe_set_superblocks_flags(probe.get(),
                                      BLKID_SUBLKS_TYPE | BLKID_SUBLKS_VERSION | BLKID_SUBLKS_LABEL);
    if (blkid_do_safeprobe(probe.get()) != 0) return false;
    const auto value = [&](const char* name) {
        const char* data = nullptr;
        return blkid_probe_lookup_value(probe.get(), name, &data, nullptr) == 0 && data != nullptr
                   ? std::string(data)
                   : std::string();
    };
    type = value("TYPE");
    version = value("VERSION");
    label = value("LABEL");
    return !type.empty();
}

// Mount points in mountinfo escape blanks and backslashes as octal.
std::string UnescapeMountField(const std::string& field) {
    std::string out;
    for (std::size_t i = 0; i < field.size(); ++i) {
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

Status VolumeFileSystemName(const std::string& devicePath, std::string& name) {
    std::string type, version, label;
    if (!ProbeSuperblock(devicePath, type, version, label)) return kErrorUnrecognizedVolume;
    if (type == "ntfs") {
        name = "NTFS";
    } else if (type == "vfat") {
        name = version == "FAT32" ? "FAT32" : "FAT";
    } else if (type == "exfat") {
        name = "exFAT";
    } else {
        name = type;
    }
    return kSuccess;
}

std::string VolumeLabel(const std::string& devicePath) {
    std::string type, version, label;
    ProbeSuperblock(devicePath, type, version, label);
    return label;
}

std::optional<std::string> MountPointOf(const std::string& devicePath) {
    struct stat device {};
    if (::stat(devicePath.c_str(), &device) != 0 || !S_ISBLK(device.st_mode)) return std::nullopt;
    std::ifstream mountInfo("/proc/self/mountinfo");
    std::string line;
    while (std::getline(mountInfo, line)) {
        std::istringstream fields(line);
        std::string id, parent, majorMinor, root, mountPoint;
        if (!(fields >> id >> parent >> majorMinor >> root >> mountPoint)) continue;
        unsigned major = 0, minor = 0;
        if (std::sscanf(majorMinor.c_str(), "%u:%u", &major, &minor) != 2) continue;
        if (major == ::major(device.st_rdev) && minor == ::minor(device.st_rdev) && root == "/") {
            return UnescapeMountField(mountPoint);
        }
    }
    return std::nullopt;
}

Status VolumeFreeSpace(const std::string& devicePath, std::uint64_t& freeBytes) {
    const std::optional<std::string> mountPoint = MountPointOf(devicePath);
    if (!mountPoint) return kErrorNotReady;
    std::uint64_t totalBytes = 0;
    return FileSystemSpaceAt(*mountPoint, totalBytes, freeBytes);
}

Status FileSystemSpaceAt(const std::string& path, std::uint64_t& totalBytes,
                         std::uint64_t& freeBytes) {
    struct statvfs space {};
    if (::statvfs(path.c_str(), &space) != 0) return LastErrorStatus();
    totalBytes = std::uint64_t{space.f_blocks} * space.f_frsize;
    freeBytes = std::uint64_t{space.f_bavail} * space.f_frsize;
    return kSuccess;
}

void FlushVolume(const std::string& devicePath) {
    if (const std::optional<std::string> mountPoint = MountPointOf(devicePath)) {
        File mounted;
        if (File::OpenForReading(*mountPoint, mounted) == kSuccess) ::syncfs(mounted.Descriptor());
    }
    File device;
    if (File::OpenForReading(devicePath, device) == kSuccess) device.Sync();
}

}  // namespace korvane::platform
