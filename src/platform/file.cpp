/*
 * Wraps a Linux file descriptor in a move-only owner whose open, transfer, position and size calls
 * report Status values. Each open goes through OpenWithFlags, which adds close-on-exec and retries
 * on EINTR; Read, ReadAt, Write and WriteAllAt retry EINTR too. Single transfers leave short
 * counts to the caller, while WriteAll and WriteAllAt loop until everything is written or an error
 * stops them.
 */
#include "platform/file.h"

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

namespace korvane::platform {
namespace {

// O_CLOEXEC closes the descriptor in any program the process later starts with exec; file is
// replaced only on success, otherwise it keeps what it held.
Status OpenWithFlags(const std::string& path, int flags, unsigned mode, File& file) {
    int descriptor;
    do {
        descriptor = ::open(path.c_str(), flags | O_CLOEXEC, mode);
    } while (descriptor < 0 && errno == EINTR);
    if (descriptor < 0) return LastErrorStatus();
    // The move assignment closes any descriptor file already owned before taking the new one.
    file = File(descriptor);
    return kSuccess;
}

}  // namespace

File::File(File&& other) noexcept : descriptor_(std::exchange(other.descriptor_, -1)) {}

// Self-assignment is skipped, since Close would otherwise shut the very descriptor about to be
// kept.
File& File::operator=(File&& other) noexcept {
    if (this != &other) {
        Close();
        descriptor_ = std::exchange(other.descriptor_, -1);
    }
    return *this;
}

File::~File() { Close(); }

void File::Close() {
    // The object is marked closed before close runs, so a second Close or the destructor never
    // closes that number again, even when close fails.
    if (descriptor_ >= 0) ::close(std::exchange(descriptor_, -1));
}

Status File::OpenForReading(const std::string& path, File& file) {
    return OpenWithFlags(path, O_RDONLY, 0, file);
}

Status File::OpenFolder(const std::string& path, File& file) {
    return OpenWithFlags(path, O_RDONLY | O_DIRECTORY, 0, file);
}

Status File::CreateForWriting(const std::string& path, File& file, unsigned mode) {
    // O_TRUNC empties an existing file; the mode is applied only when the file is newly created.
    return OpenWithFlags(path, O_WRONLY | O_CREAT | O_TRUNC, mode, file);
}

Status File::OpenForUpdate(const std::string& path, File& file, unsigned mode) {
    // Existing contents stay, and plain writes start at offset 0 unless Seek or the positioned
    // calls place them elsewhere.
    return OpenWithFlags(path, O_RDWR | O_CREAT, mode, file);
}

IoResult File::Read(std::span<std::uint8_t> buffer) {
    ssize_t count;
    do {
        count = ::read(descriptor_, buffer.data(), buffer.size());
    } while (count < 0 && errno == EINTR);
    // A failure reports zero bytes; zero bytes with kSuccess means end of file.
    if (count < 0) return {0, LastErrorStatus()};
    return {static_cast<std::size_t>(count), kSuccess};
}

IoResult File::ReadAt(std::uint64_t offset, std::span<std::uint8_t> buffer) {
    ssize_t count;
    do {
        // pread leaves the descriptor's file position untouched, so positioned reads do not
        // disturb Read or one another.
        count = ::pread(descriptor_, buffer.data(), buffer.size(), static_cast<off_t>(offset));
    } while (count < 0 && errno == EINTR);
    if (count < 0) return {0, LastErrorStatus()};
    return {static_cast<std::size_t>(count), kSuccess};
}

IoResult File::Write(std::span<const std::uint8_t> data) {
    ssize_t count;
    do {
        count = ::write(descriptor_, data.data(), data.size());
    } while (count < 0 && errno == EINTR);
    if (count < 0) return {0, LastErrorStatus()};
    return {static_cast<std::size_t>(count), kSuccess};
}

Status File::WriteAll(std::span<const std::uint8_t> data) {
    while (!data.empty()) {
        const IoResult result = Write(data);
        if (result.status != kSuccess) return result.status;
        // A write that moves nothing yet reports no error would loop forever here, so it ends as
        // kErrorWriteFault.
        if (result.bytes == 0) return kErrorWriteFault;
        data = data.subspan(result.bytes);
    }
    return kSuccess;
}

Status File::WriteAllAt(std::uint64_t offset, std::span<const std::uint8_t> data) {
    while (!data.empty()) {
        ssize_t count;
        do {
            count = ::pwrite(descriptor_, data.data(), data.size(), static_cast<off_t>(offset));
        } while (count < 0 && errno == EINTR);
        if (count < 0) return LastErrorStatus();
        if (count == 0) return kErrorWriteFault;
        // The offset advances with the data: writing 10000 bytes at 0 where the first call takes
        // 4096 continues with 5904 bytes at 4096.
        data = data.subspan(static_cast<std::size_t>(count));
        offset += static_cast<std::uint64_t>(count);
    }
    return kSuccess;
}

Status File::Seek(std::uint64_t offset) {
    if (::lseek(descriptor_, static_cast<off_t>(offset), SEEK_SET) < 0) return LastErrorStatus();
    return kSuccess;
}

Status File::SeekToEnd(std::uint64_t& newPosition) {
    // The new position is the end of the file, which for a regular file is its size.
    const off_t position = ::lseek(descriptor_, 0, SEEK_END);
    if (position < 0) return LastErrorStatus();
    newPosition = static_cast<std::uint64_t>(position);
    return kSuccess;
}

Status File::Truncate(std::uint64_t length) {
    if (::ftruncate(descriptor_, static_cast<off_t>(length)) != 0) return LastErrorStatus();
    return kSuccess;
}

Status File::Sync() {
    if (::fsync(descriptor_) != 0) return LastErrorStatus();
    return kSuccess;
}

Status File::StartWriteBack(std::uint64_t offset, std::uint64_t length) {
    // SYNC_FILE_RANGE_WRITE alone starts write-back of the range's dirty pages without waiting for
    // it to finish; a length of 0 means through the end of the file.
    if (::sync_file_range(descriptor_, static_cast<off_t>(offset), static_cast<off_t>(length),
                          SYNC_FILE_RANGE_WRITE) != 0) {
        return LastErrorStatus();
    }
    return kSuccess;
}

Status File::Size(std::uint64_t& size) const {
    struct stat status {};
    if (::fstat(descriptor_, &status) != 0) return LastErrorStatus();
    // st_size is 0 for a block device, so its size in bytes comes from the BLKGETSIZE64 ioctl
    // instead.
    if (S_ISBLK(status.st_mode)) {
        std::uint64_t bytes = 0;
        if (::ioctl(descriptor_, BLKGETSIZE64, &bytes) != 0) return LastErrorStatus();
        size = bytes;
        return kSuccess;
    }
    size = static_cast<std::uint64_t>(status.st_size);
    return kSuccess;
}

bool File::IsBlockDevice() const {
    struct stat status {};
    // A failing fstat, such as on a closed File, counts as not a block device.
    return ::fstat(descriptor_, &status) == 0 && S_ISBLK(status.st_mode);
}

}  // namespace korvane::platform
