#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "platform/errors.h"

namespace korvane::platform {

// Outcome of one system read or write: the bytes moved, or the failure.
struct IoResult {
    std::size_t bytes = 0;
    Status status = kSuccess;
};

// An owned file descriptor. Sources (disks and images) are only ever opened
// through OpenForReading, so nothing the program scans can be written to.
class File {
public:
    File() = default;
    explicit File(int descriptor) : descriptor_(descriptor) {}
    File(const File&) = delete;
    File& operator=(const File&) = delete;
    File(File&& other) noexcept;
    File& operator=(File&& other) noexcept;
    ~File();

    // Opens an existing file or device read-only.
    static Status OpenForReading(const std::string& path, File& file);
    // Opens an existing folder, to create things inside it by descriptor.
    static Status OpenFolder(const std::string& path, File& file);
    // Creates the file, or empties an existing one, for writing (mode 0644
    // unless given).
    static Status CreateForWriting(const std::string& path, File& file, unsigned mode = 0644);
    // Opens (creating where missing) for reading and writing without
    // truncating.
    static Status OpenForUpdate(const std::string& path, File& file, unsigned mode = 0600);

    bool IsOpen() const { return descriptor_ >= 0; }
    int Descriptor() const { return descriptor_; }
    void Close();

    // One system call each; short transfers are the caller's to continue.
    IoResult Read(std::span<std::uint8_t> buffer);
    IoResult ReadAt(std::uint64_t offset, std::span<std::uint8_t> buffer);
    IoResult Write(std::span<const std::uint8_t> data);

    // Writes everything, repeating short writes; stops at the first error.
    Status WriteAll(std::span<const std::uint8_t> data);
    Status WriteAllAt(std::uint64_t offset, std::span<const std::uint8_t> data);
    Status Seek(std::uint64_t offset);
    Status SeekToEnd(std::uint64_t& newPosition);
    Status Truncate(std::uint64_t length);
    Status Sync();
    // Starts writing a range out to the medium without waiting, so that a
    // long stream of writes leaves few dirty pages and little for the final
    // flush. Pipes and other special files answer an error and need nothing.
    Status StartWriteBack(std::uint64_t offset, std::uint64_t length);
    // The size of a regular file, or of a block device.
    Status Size(std::uint64_t& size) const;
    bool IsBlockDevice() const;

private:
    int descriptor_ = -1;
};

}  // namespace korvane::platform
