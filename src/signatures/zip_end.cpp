#include "signatures/zip_end.h"

#include <cstring>
#include <string_view>

#include "signatures/deflate_end.h"
#include "signatures/file_stream.h"

namespace korvane::signatures {
namespace {

constexpr std::string_view kLocalFileHeader("PK\x03\x04", 4);
constexpr std::string_view kCentralDirectoryHeader("PK\x01\x02", 4);
constexpr std::string_view kDigitalSignature("PK\x05\x05", 4);
constexpr std::string_view kZip64EndRecord("PK\x06\x06", 4);
constexpr std::string_view kZip64EndLocator("PK\x06\x07", 4);
constexpr std::string_view kEndOfCentralDirectory("PK\x05\x06", 4);
constexpr std::string_view kDataDescriptor("PK\x07\x08", 4);

constexpr std::uint64_t kLocalHeaderBytes = 30;
constexpr std::uint64_t kCentralHeaderBytes = 46;
constexpr std::uint64_t kEndRecordBytes = 22;
constexpr std::uint64_t kZip64LocatorBytes = 20;
constexpr std::uint16_t kSizesFollowFlag = 0x0008;
constexpr std::uint16_t kDeflated = 8;
constexpr std::uint32_t kSizeInZip64Field = 0xFFFFFFFF;
constexpr std::uint16_t kZip64ExtraId = 0x0001;
// ZIP64 sizes beyond any archive: taken at their word they would wrap the
// offsets round, and the records could be followed in a loop.
constexpr std::uint64_t kLargestZip64Size = std::uint64_t{1} << 48;

// The record chain of one archive, read through the file.
class ZipRecords {
public:
    explicit ZipRecords(FileStream& file) : file_(file) {}

    std::optional<std::uint64_t> End() {
        std::uint64_t offset = 0;
        while (file_.HasBytesAt(offset, kLocalFileHeader)) {
            const auto next = AfterEntry(offset);
            if (!next) return std::nullopt;
            offset = *next;
        }
        const std::uint64_t directoryStart = offset;
        while (file_.HasBytesAt(offset, kCentralDirectoryHeader)) {
            const auto names = file_.Le(offset + 28, 2);
            const auto extra = file_.Le(offset + 30, 2);
            const auto comment = file_.Le(offset + 32, 2);
            if (!names || !extra || !comment) return std::nullopt;
            offset += kCentralHeaderBytes + *names + *extra + *comment;
        }
        if (file_.HasBytesAt(offset, kDigitalSignature)) {
            const auto size = file_.Le(offset + 4, 2);
            if (!size) return std::nullopt;
            offset += 6 + *size;
        }
        const std::uint64_t directoryEnd = offset;
        bool zip64 = false;
        if (file_.HasBytesAt(offset, kZip64EndRecord)) {
            const auto size = file_.Le(offset + 4, 8);
            const auto directorySize = file_.Le(offset + 40, 8);
            const auto directoryOffset = file_.Le(offset + 48, 8);
            if (!size || *size > kLargestZip64Size || directoryOffset != directoryStart ||
                directorySize != directoryEnd - directoryStart) {
                return std::nullopt;
            }
            offset += 12 + *size;
            if (!file_.HasBytesAt(offset, kZip64EndLocator)) return std::nullopt;
            offset += kZip64LocatorBytes;
            zip64 = true;
        }
        if (!file_.HasBytesAt(offset, kEndOfCentralDirectory)) return std::nullopt;
        const auto directorySize = file_.Le(offset + 12, 4);
        const auto directoryOffset = file_.Le(offset + 16, 4);
        const auto comment = file_.Le(offset + 20, 2);
        if (!directorySize || !directoryOffset || !comment) return std::nullopt;
        // The record names the directory that was found, unless it leaves
        // that to the ZIP64 record checked above.
        const bool names = (*directoryOffset == directoryStart ||
                            (zip64 && *directoryOffset == kSizeInZip64Field)) &&
                           (*directorySize == directoryEnd - directoryStart ||
                            (zip64 && *directorySize == kSizeInZip64Field));
        if (!names) return std::nullopt;
        const std::uint64_t end = offset + kEndRecordBytes + *comment;
        // The comment must be there to be read.
        if (*comment > 0 && !file_.At(end - 1)) return std::nullopt;
        return end;
    }

private:
    // The offset after the entry whose local header is at offset: its
    // data, and the descriptor that follows it when the header says so.
    std::optional<std::uint64_t> AfterEntry(std::uint64_t offset) {
        const auto flags = file_.Le(offset + 6, 2);
        const auto method = file_.Le(offset + 8, 2);
        const auto compressed = file_.Le(offset + 18, 4);
        const auto names = file_.Le(offset + 26, 2);
        const auto extra = file_.Le(offset + 28, 2);
        if (!flags || !method || !compressed || !names || !extra) return std::nullopt;
        const std::uint64_t extraStart = offset + kLocalHeaderBytes + *names;
        const std::uint64_t dataStart = extraStart + *extra;
        const std::optional<std::uint64_t> zip64Size = Zip64CompressedSize(extraStart, *extra);
        if ((*flags & kSizesFollowFlag) == 0) {
            if (*compressed != kSizeInZip64Field) return dataStart + *compressed;
            if (!zip64Size || *zip64Size > kLargestZip64Size) return std::nullopt;
            return dataStart + *zip64Size;
        }
        std::optional<std::uint64_t> dataEnd;
        if (*method == kDeflated) dataEnd = DeflateStreamEnd(file_, dataStart, DeflateWrapping::kRaw);
        if (!dataEnd) return DescriptorEndBySignature(dataStart);
        return AfterDescriptor(*dataEnd);
    }

    // A descriptor holds the checksum and both sizes, 4 or 8 bytes each,
    // after a signature most writers put first; the next record tells
    // which of the four forms it has.
    std::optional<std::uint64_t> AfterDescriptor(std::uint64_t dataEnd) {
        const std::uint64_t signature = file_.HasBytesAt(dataEnd, kDataDescriptor) ? 4 : 0;
        for (const std::uint64_t sizes : {8, 16}) {
            const std::uint64_t next = dataEnd + signature + 4 + sizes;
            if (BeginsRecord(next)) return next;
        }
        return std::nullopt;
    }

    // Data that is not deflated, or does not inflate, ends at the first
    // signed descriptor whose compressed size is the data's length.
    std::optional<std::uint64_t> DescriptorEndBySignature(std::uint64_t dataStart) {
        for (std::uint64_t at = dataStart;; ++at) {
            const std::span<const std::uint8_t> bytes = file_.From(at);
            if (bytes.empty()) return std::nullopt;
            const void* hit = std::memchr(bytes.data(), 'P', bytes.size());
            if (hit == nullptr) {
                at += bytes.size() - 1;
                continue;
            }
            at += static_cast<std::uint64_t>(static_cast<const std::uint8_t*>(hit) - bytes.data());
            if (!file_.HasBytesAt(at, kDataDescriptor)) continue;
            const std::uint64_t length = at - dataStart;
            if (file_.Le(at + 8, 4) == length && BeginsRecord(at + 16)) return at + 16;
            if (file_.Le(at + 8, 8) == length && BeginsRecord(at + 24)) return at + 24;
        }
    }

    bool BeginsRecord(std::uint64_t offset) {
        return file_.HasBytesAt(offset, kLocalFileHeader) ||
               file_.HasBytesAt(offset, kCentralDirectoryHeader) ||
               file_.HasBytesAt(offset, kEndOfCentralDirectory) ||
               file_.HasBytesAt(offset, kZip64EndRecord);
    }

    // The compressed size of the ZIP64 extra field, which comes after the
    // uncompressed size there.
    std::optional<std::uint64_t> Zip64CompressedSize(std::uint64_t extraStart,
                                                     std::uint64_t extraLength) {
        for (std::uint64_t offset = extraStart; offset + 4 <= extraStart + extraLength;) {
            const auto id = file_.Le(offset, 2);
            const auto length = file_.Le(offset + 2, 2);
            if (!id || !length) return std::nullopt;
            if (*id == kZip64ExtraId) return *length >= 16 ? file_.Le(offset + 12, 8) : std::nullopt;
            offset += 4 + *length;
        }
        return std::nullopt;
    }

    FileStream& file_;
};

}  // namespace

std::optional<std::uint64_t> ZipArchiveEnd(FileStream& file) { return ZipRecords(file).End(); }

}  // namespace korvane::signatures
