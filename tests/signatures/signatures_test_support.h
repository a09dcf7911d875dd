#pragma once

#include <cstdint>
#include <cstring>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "disk/sector_device.h"
#include "platform/block_reader.h"
#include "platform/little_endian.h"
#include "signatures/carve_context.h"
#include "signatures/file_type_id.h"

namespace korvane::signatures::test {

inline constexpr std::uint32_t kSectorBytes = 512;

using namespace std::string_view_literals;

// The start of a JPEG picture up to its scan: the start of image, a JFIF
// segment and the scan header, as the JPEG recogniser wants them.
inline constexpr std::string_view kJpegStartOfScan = "\xFF\xDA\x00\x08\x01\x01\x00\x00\x3F\x00"sv;
inline constexpr std::string_view kJfifHeader =
    "\xFF\xD8\xFF\xE0\x00\x10JFIF\x00\x01\x01\x00\x00\x01\x00\x01\x00\x00"
    "\xFF\xDA\x00\x08\x01\x01\x00\x00\x3F\x00"sv;

inline std::vector<std::uint8_t> Bytes(std::string_view text) {
    return std::vector<std::uint8_t>(text.begin(), text.end());
}

// A disk image in memory, written sector by sector.
class DiskBytes {
public:
    explicit DiskBytes(std::size_t sectors, std::uint8_t fill = 0)
        : bytes_(sectors * kSectorBytes, fill) {}

    // Writes bytes at a byte offset inside a sector (and on into the
    // following sectors).
    DiskBytes& Put(std::uint64_t sector, std::span<const std::uint8_t> data,
                   std::size_t offset = 0) {
        std::memcpy(bytes_.data() + sector * kSectorBytes + offset, data.data(), data.size());
        return *this;
    }
    DiskBytes& Put(std::uint64_t sector, std::string_view text, std::size_t offset = 0) {
        return Put(sector,
                   std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()),
                   offset);
    }
    DiskBytes& Fill(std::uint64_t firstSector, std::uint64_t sectors, std::uint8_t value) {
        std::memset(bytes_.data() + firstSector * kSectorBytes, value, sectors * kSectorBytes);
        return *this;
    }
    std::span<const std::uint8_t> Sector(std::uint64_t sector) const {
        return std::span(bytes_).subspan(sector * kSectorBytes, kSectorBytes);
    }
    std::vector<std::uint8_t>& Raw() { return bytes_; }

private:
    std::vector<std::uint8_t> bytes_;
};

// A carving context over a device that reads the given bytes.
struct CarveSetup {
    disk::SectorDevice device;
    CarveContext context;

    explicit CarveSetup(std::unique_ptr<platform::BlockReader> reader) {
        disk::OpenImageDevice(std::move(reader), device);
        context.device = &device;
        context.sectorSize = kSectorBytes;
    }
    explicit CarveSetup(const DiskBytes& disk)
        : CarveSetup(
              std::make_unique<platform::MemoryBlockReader>(const_cast<DiskBytes&>(disk).Raw())) {}

    // Measures the file that starts at a sector with its type's rule.
    void StartFileAt(std::uint64_t sector) {
        context.fileStartSector = sector;
        context.currentSector = sector;
        context.cancelStatus = 0;
    }
};

// Headers of every format the table knows, each at the start of a sector of
// zeros, with the bytes its recogniser needs. Office Open XML documents are
// missing: what they are depends on the sectors after the header.
struct Sample {
    const char* name;
    FileTypeId expected;
    std::size_t needs;
    std::vector<std::uint8_t> sector;
};
std::vector<Sample> HeaderSamples();
Sample SampleNamed(std::string_view name);
// A PE image whose header lies at 128, with the given characteristics.
std::vector<std::uint8_t> PeSector(std::uint16_t characteristics);
// The first bytes of a sample's sector.
std::vector<std::uint8_t> SampleHeader(std::string_view name, std::size_t bytes);

}  // namespace korvane::signatures::test
