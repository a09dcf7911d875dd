#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace korvane::ntfs::test {

// A small NTFS volume built in memory: a boot sector, an MFT of numbered
// records in one run and a volume bitmap, for tests that need exact control
// over records (damage, loops, names) that real tools never write.
class SyntheticVolume {
public:
    struct Layout {
        std::uint32_t bytesPerSector = 512;
        std::uint32_t sectorsPerCluster = 8;
        std::uint64_t clusters = 256;
        std::uint64_t mftCluster = 16;
        std::uint32_t mftRecords = 64;
        std::uint64_t bitmapCluster = 8;
    };
    SyntheticVolume();
    explicit SyntheticVolume(const Layout& layout);

    const Layout& Shape() const { return layout_; }
    std::uint32_t RecordSize() const;
    // The record replaces whatever record slot N held.
    void SetRecord(std::uint32_t number, const std::vector<std::uint8_t>& record);
    void WriteClusters(std::uint64_t cluster, const std::vector<std::uint8_t>& bytes);
    // Marks clusters used in the volume bitmap (the MFT's and the bitmap's
    // own clusters are marked from the start).
    void MarkUsed(std::uint64_t firstCluster, std::uint64_t count);
    // The absolute sector of record N.
    std::uint64_t RecordSector(std::uint32_t number) const;

    std::vector<std::uint8_t>& Bytes() { return bytes_; }
    // Writes the image into a file and returns its path.
    std::string WriteImage(const std::string& path) const;

private:
    Layout layout_;
    std::vector<std::uint8_t> bytes_;
};

}  // namespace korvane::ntfs::test
