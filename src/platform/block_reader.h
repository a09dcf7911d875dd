#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "platform/file.h"

namespace korvane::platform {

// Positioned reads from a disk, an image file or a buffer. Each call is one
// request, which may deliver fewer bytes than asked; the sector device owns
// the rules for continuing and failing. Tests and fuzzers substitute their
// own readers, including ones that fail on purpose.
class BlockReader {
public:
    virtual ~BlockReader() = default;
    virtual IoResult ReadAt(std::uint64_t offset, std::span<std::uint8_t> buffer) = 0;
    // Length of the whole source in bytes.
    virtual Status Size(std::uint64_t& size) = 0;
};

// Reads an open file or block device with pread.
class FileBlockReader : public BlockReader {
public:
    explicit FileBlockReader(File file) : file_(std::move(file)) {}
    IoResult ReadAt(std::uint64_t offset, std::span<std::uint8_t> buffer) override;
    Status Size(std::uint64_t& size) override;
    File& UnderlyingFile() { return file_; }

private:
    File file_;
};

// Reads bytes held in memory, for fuzzers and tests of the parsers.
class MemoryBlockReader : public BlockReader {
public:
    explicit MemoryBlockReader(std::vector<std::uint8_t> bytes) : bytes_(std::move(bytes)) {}
    IoResult ReadAt(std::uint64_t offset, std::span<std::uint8_t> buffer) override;
    Status Size(std::uint64_t& size) override;

private:
    std::vector<std::uint8_t> bytes_;
};

// A stretch of another reader's bytes (a partition of a whole-disk image),
// read as if it were all there is.
class StretchBlockReader : public BlockReader {
public:
    StretchBlockReader(std::unique_ptr<BlockReader> whole, std::uint64_t firstByte,
                       std::uint64_t byteCount)
        : whole_(std::move(whole)), firstByte_(firstByte), byteCount_(byteCount) {}
    IoResult ReadAt(std::uint64_t offset, std::span<std::uint8_t> buffer) override;
    Status Size(std::uint64_t& size) override;

private:
    std::unique_ptr<BlockReader> whole_;
    std::uint64_t firstByte_;
    std::uint64_t byteCount_;
};

}  // namespace korvane::platform
