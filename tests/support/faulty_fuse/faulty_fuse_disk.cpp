// Serves an image file as the one file "disk" of a FUSE mount, read-only,
// and answers chosen byte ranges the way a failing disk does: with EIO, or
// with ENODEV from the first read of a given byte on (an unplugged disk),
// and, if asked, after a delay. Reads bypass the page cache (direct_io), so
// each read of a program reaches the helper with its own offset and size.
//   korvane-faulty-fuse-disk IMAGE MOUNTPOINT [--eio FIRST-END]...
//       [--slow FIRST-END --delay-ms N] [--vanish-at BYTE]
#define FUSE_USE_VERSION 31
#include <fcntl.h>
#include <fuse.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

namespace {

struct ByteRange {
    std::uint64_t begin = 0;
    std::uint64_t end = 0;
    bool Touches(std::uint64_t offset, std::size_t size) const {
        return begin < offset + size && offset < end;
    }
};

struct Disk {
    int descriptor = -1;
    std::uint64_t size = 0;
    std::vector<ByteRange> failing;
    std::vector<ByteRange> slow;
    int delayMilliseconds = 0;
    std::uint64_t vanishAt = UINT64_MAX;
    std::atomic<bool> vanished{false};
};

Disk disk;
constexpr const char* kFileName = "/disk";

int GetAttributes(const char* path, struct stat* status, fuse_file_info*) {
    std::memset(status, 0, sizeof *status);
    if (std::strcmp(path, "/") == 0) {
        status->st_mode = S_IFDIR | 0755;
        status->st_nlink = 2;
        return 0;
    }
    if (std::strcmp(path, kFileName) != 0) return -ENOENT;
    status->st_mode = S_IFREG | 0444;
    status->st_nlink = 1;
    status->st_size = static_cast<off_t>(disk.size);
    return 0;
}

int ReadFolder(const char* path, void* buffer, fuse_fill_dir_t fill, off_t, fuse_file_info*,
               fuse_readdir_flags) {
    if (std::strcmp(path, "/") != 0) return -ENOENT;
    fill(buffer, ".", nullptr, 0, static_cast<fuse_fill_dir_flags>(0));
    fill(buffer, "..", nullptr, 0, static_cast<fuse_fill_dir_flags>(0));
    fill(buffer, kFileName + 1, nullptr, 0, static_cast<fuse_fill_dir_flags>(0));
    return 0;
}

int Open(const char* path, fuse_file_info* file) {
    if (std::strcmp(path, kFileName) != 0) return -ENOENT;
    if ((file->flags & O_ACCMODE) != O_RDONLY) return -EROFS;
    file->direct_io = 1;
    return 0;
}

int Read(const char*, char* buffer, std::size_t size, off_t offset, fuse_file_info*) {
    const auto at = static_cast<std::uint64_t>(offset);
    if (ByteRange{disk.vanishAt, disk.vanishAt + 1}.Touches(at, size)) disk.vanished = true;
    if (disk.vanished) return -ENODEV;
    for (const ByteRange& range : disk.slow) {
        if (range.Touches(at, size)) {
            std::this_thread::sleep_for(std::chrono::milliseconds(disk.delayMilliseconds));
            break;
        }
    }
    for (const ByteRange& range : disk.failing) {
        if (range.Touches(at, size)) return -EIO;
    }
    const ssize_t count = ::pread(disk.descriptor, buffer, size, offset);
    return count < 0 ? -errno : static_cast<int>(count);
}

bool ParseRange(const char* text, ByteRange& range) {
    char* end = nullptr;
    range.begin = std::strtoull(text, &end, 0);
    if (*end != '-') return false;
    range.end = std::strtoull(end + 1, &end, 0);
    return *end == '\0' && range.begin < range.end;
}

int Usage() {
    std::fprintf(stderr,
                 "usage: korvane-faulty-fuse-disk IMAGE MOUNTPOINT [--eio FIRST-END]... "
                 "[--slow FIRST-END --delay-ms N] [--vanish-at BYTE]\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) return Usage();
    for (int i = 3; i < argc; i += 2) {
        if (i + 1 >= argc) return Usage();
        const std::string option = argv[i];
        ByteRange range;
        if (option == "--eio" && ParseRange(argv[i + 1], range)) {
            disk.failing.push_back(range);
        } else if (option == "--slow" && ParseRange(argv[i + 1], range)) {
            disk.slow.push_back(range);
        } else if (option == "--delay-ms") {
            disk.delayMilliseconds = std::atoi(argv[i + 1]);
        } else if (option == "--vanish-at") {
            disk.vanishAt = std::strtoull(argv[i + 1], nullptr, 0);
        } else {
            return Usage();
        }
    }
    disk.descriptor = ::open(argv[1], O_RDONLY | O_CLOEXEC);
    struct stat status {};
    if (disk.descriptor < 0 || ::fstat(disk.descriptor, &status) != 0) {
        std::perror(argv[1]);
        return 1;
    }
    disk.size = static_cast<std::uint64_t>(status.st_size);

    fuse_operations operations{};
    operations.getattr = GetAttributes;
    operations.readdir = ReadFolder;
    operations.open = Open;
    operations.read = Read;
    // In the foreground, one thread: the test that started it stops it.
    char program[] = "korvane-faulty-fuse-disk";
    char foreground[] = "-f";
    char single[] = "-s";
    char options[] = "-o";
    char readOnly[] = "ro,default_permissions";
    char* arguments[] = {program, foreground, single, options, readOnly, argv[2], nullptr};
    return fuse_main(6, arguments, &operations, nullptr);
}
