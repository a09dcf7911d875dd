/*
 * Builds NTFS FILE records in memory for tests. Each attribute call sizes its bytes through
 * Header, which pads them to 8, and appends them to attributes_ in call order. Build lays that
 * buffer into a zero-filled record just after the update sequence array, then writes the header
 * fields and the end marker. Last, it protects every 512-byte stride by saving the stride's final
 * two bytes in the array and writing the sequence number over them, which is the state ApplyFixups
 * undoes. EncodeRuns makes the run-list bytes that NonResident takes, and because Build is const
 * one builder can yield the same record again.
 */
#include "layout/ntfs_record_builder.h"

#include "platform/little_endian.h"
#include "platform/text_encoding.h"

namespace korvane::ntfs::test {
namespace {

using platform::StoreLe16;
using platform::StoreLe32;
using platform::StoreLe64;

// Every attribute starts from this zero-filled buffer. The length is rounded up to a multiple of
// 8, and that padded size, not the requested one, is stored as the attribute length at offset 4,
// so attributes laid end to end stay 8-byte aligned. For example, a request for 100 bytes gives a
// 104-byte buffer that records 104.
std::vector<std::uint8_t> Header(std::uint32_t type, std::size_t length) {
    std::vector<std::uint8_t> bytes((length + 7) & ~std::size_t{7});
    StoreLe32(bytes.data(), type);
    StoreLe32(bytes.data() + 4, static_cast<std::uint32_t>(bytes.size()));
    return bytes;
}

// Writes each UTF-16 unit little-endian, two bytes per unit from offset, so the buffer must
// already hold 2 * name.size() bytes there, as the callers' Header sizes provide.
void PutName(std::vector<std::uint8_t>& bytes, std::size_t offset, const std::u16string& name) {
    for (std::size_t i = 0; i < name.size(); ++i) StoreLe16(bytes.data() + offset + 2 * i, name[i]);
}

}  // namespace

RecordBuilder::RecordBuilder(std::uint32_t recordNumber, std::uint16_t flags,
                             std::uint32_t recordSize)
    : recordNumber_(recordNumber), flags_(flags), recordSize_(recordSize) {}

// The array begins at 0x30 with the sequence number and keeps one saved word per 512-byte stride
// from 0x32, rounded up to 8. A 1,024-byte record gives 0x32 + 4 = 0x36, which rounds to 0x38; a
// 4,096-byte one gives 0x32 + 16 = 0x42, which rounds to 0x48.
std::uint32_t RecordBuilder::FirstAttributeOffset() const {
    return (0x32 + 2 * (recordSize_ / 512) + 7) & ~7u;
}

RecordBuilder& RecordBuilder::FileName(std::uint32_t parent, const std::string& name,
                                       std::uint8_t nameSpace, std::uint64_t realSize,
                                       std::uint64_t modificationTime) {
    const std::u16string wide = platform::Utf8ToUtf16(name);
    // A resident attribute whose value starts at 0x18, so value offset v lies at byte 0x18 + v.
    // The name length, namespace and name sit at 0x58, 0x59 and 0x5A. A five-unit name asks for
    // 100 bytes and gets 104.
    std::vector<std::uint8_t> bytes = Header(0x30, 0x5A + 2 * wide.size());
    StoreLe32(bytes.data() + 0x10, static_cast<std::uint32_t>(0x42 + 2 * wide.size()));
    StoreLe16(bytes.data() + 0x14, 0x18);
    // The parent reference carries sequence number 1 in its top 16 bits.
    StoreLe64(bytes.data() + 0x18, parent | (std::uint64_t{1} << 48));
    StoreLe64(bytes.data() + 0x20, modificationTime);
    StoreLe64(bytes.data() + 0x28, modificationTime);
    // One time value fills three slots; the words at 0x30 and 0x40 stay zero.
    StoreLe64(bytes.data() + 0x38, modificationTime);
    StoreLe64(bytes.data() + 0x48, realSize);
    bytes[0x58] = static_cast<std::uint8_t>(wide.size());
    bytes[0x59] = nameSpace;
    PutName(bytes, 0x5A, wide);
    attributes_.insert(attributes_.end(), bytes.begin(), bytes.end());
    return *this;
}

RecordBuilder& RecordBuilder::ResidentData(const std::vector<std::uint8_t>& value,
                                           const std::u16string& name) {
    // The value starts at 0x18 plus the name's bytes rounded up to 8: an unnamed value starts at
    // 0x18, and a one-unit name moves it to 0x20. Byte 8, the non-resident flag, stays zero.
    const std::size_t valueOffset = 0x18 + ((2 * name.size() + 7) & ~std::size_t{7});
    std::vector<std::uint8_t> bytes = Header(0x80, valueOffset + value.size());
    bytes[9] = static_cast<std::uint8_t>(name.size());
    StoreLe16(bytes.data() + 0x0A, 0x18);
    StoreLe32(bytes.data() + 0x10, static_cast<std::uint32_t>(value.size()));
    StoreLe16(bytes.data() + 0x14, static_cast<std::uint16_t>(valueOffset));
    PutName(bytes, 0x18, name);
    std::copy(value.begin(), value.end(), bytes.begin() + valueOffset);
    attributes_.insert(attributes_.end(), bytes.begin(), bytes.end());
    return *this;
}

RecordBuilder& RecordBuilder::NonResident(std::uint32_t type,
                                          const std::vector<std::uint8_t>& runList,
                                          std::uint64_t dataSize, const std::u16string& name) {
    // The run list follows the 0x40-byte non-resident header and the padded name. One extra byte
    // is reserved after it and stays zero to end the list, since EncodeRuns writes no terminator.
    const std::size_t runOffset = 0x40 + ((2 * name.size() + 7) & ~std::size_t{7});
    std::vector<std::uint8_t> bytes = Header(type, runOffset + runList.size() + 1);
    bytes[8] = 1;
    bytes[9] = static_cast<std::uint8_t>(name.size());
    StoreLe16(bytes.data() + 0x0A, 0x40);
    StoreLe16(bytes.data() + 0x20, static_cast<std::uint16_t>(runOffset));
    // The allocated size is the data size rounded up to 4,096, so 5,000 gives 8,192; the two
    // fields after it both take dataSize.
    StoreLe64(bytes.data() + 0x28, (dataSize + 4095) & ~std::uint64_t{4095});
    StoreLe64(bytes.data() + 0x30, dataSize);
    StoreLe64(bytes.data() + 0x38, dataSize);
    PutName(bytes, 0x40, name);
    std::copy(runList.begin(), runList.end(), bytes.begin() + runOffset);
    attributes_.insert(attributes_.end(), bytes.begin(), bytes.end());
    return *this;
}

// Appends the bytes unchanged, with no padding and no header fields rewritten, so the caller
// supplies the whole attribute.
RecordBuilder& RecordBuilder::Raw(std::vector<std::uint8_t> attribute) {
    attributes_.insert(attributes_.end(), attribute.begin(), attribute.end());
    return *this;
}

RecordBuilder& RecordBuilder::ResidentList(
    const std::vector<std::pair<std::uint32_t, std::uint64_t>>& entries) {
    // Each entry is 0x20 bytes after the 0x18-byte resident header: the type at 0, the entry
    // length 0x20 at 4, and the reference with sequence number 1 at 0x10. Two entries give 0x18 +
    // 0x40 = 88 bytes, already a multiple of 8.
    std::vector<std::uint8_t> bytes = Header(0x20, 0x18 + 0x20 * entries.size());
    StoreLe32(bytes.data() + 0x10, static_cast<std::uint32_t>(0x20 * entries.size()));
    StoreLe16(bytes.data() + 0x14, 0x18);
    for (std::size_t i = 0; i < entries.size(); ++i) {
        std::uint8_t* entry = bytes.data() + 0x18 + 0x20 * i;
        StoreLe32(entry, entries[i].first);
        StoreLe16(entry + 4, 0x20);
        StoreLe64(entry + 0x10, entries[i].second | (std::uint64_t{1} << 48));
    }
    attributes_.insert(attributes_.end(), bytes.begin(), bytes.end());
    return *this;
}

// Precondition: FirstAttributeOffset() plus the attribute bytes plus the 4-byte end marker must
// fit in recordSize_.
std::vector<std::uint8_t> RecordBuilder::Build() const {
    std::vector<std::uint8_t> record(recordSize_);
    StoreLe32(record.data(), 0x454C4946);
    const std::uint32_t strides = recordSize_ / 512;
    const std::uint32_t first = FirstAttributeOffset();
    StoreLe16(record.data() + 4, 0x30);
    // The update sequence count is the sequence number plus one word per stride, so 3 for a
    // 1,024-byte record.
    StoreLe16(record.data() + 6, static_cast<std::uint16_t>(strides + 1));
    StoreLe16(record.data() + 0x14, static_cast<std::uint16_t>(first));
    StoreLe16(record.data() + 0x16, flags_);
    const std::size_t end = first + attributes_.size();
    std::copy(attributes_.begin(), attributes_.end(), record.begin() + first);
    StoreLe32(record.data() + end, 0xFFFFFFFF);
    // Bytes in use counts the marker and 4 more bytes. The test's 928-byte data attribute ends at
    // 0x38 + 928 = 0x3D8, so the record reports 0x3E0, while the allocated size is the whole
    // record.
    StoreLe32(record.data() + 0x18, static_cast<std::uint32_t>(end + 8));
    StoreLe32(record.data() + 0x1C, recordSize_);
    StoreLe32(record.data() + 0x2C, recordNumber_);
    const std::uint16_t sequenceNumber = 0x0007;
    StoreLe16(record.data() + 0x30, sequenceNumber);
    // This loop runs after everything else is written, so each saved word is the final data at the
    // stride's end. In a 1,024-byte record the words at 510 and 1022 move to 0x32 and 0x34, and
    // both ends become 7. A record under 512 bytes has no strides.
    for (std::uint32_t i = 0; i < strides; ++i) {
        std::uint8_t* strideEnd = record.data() + 512 * (i + 1) - 2;
        record[0x32 + 2 * i] = strideEnd[0];
        record[0x33 + 2 * i] = strideEnd[1];
        StoreLe16(strideEnd, sequenceNumber);
    }
    return record;
}

std::vector<std::uint8_t> EncodeRuns(
    const std::vector<std::pair<std::uint64_t, std::int64_t>>& runs) {
    std::vector<std::uint8_t> bytes;
    // Gives the field width in bytes. An unsigned length takes every byte up to its highest
    // non-zero one. A signed delta takes the fewest bytes whose two's-complement range holds it,
    // so 127 needs 1, 128 needs 2 and -1 needs 1 (0xFF). Zero needs none in either case.
    const auto width = [](std::uint64_t value, bool isSigned) {
        unsigned count = 0;
        if (!isSigned) {
            while (value != 0) {
                ++count;
                value >>= 8;
            }
            return count;
        }
        const auto signedValue = static_cast<std::int64_t>(value);
        if (signedValue == 0) return 0u;
        // The search stops at 8 bytes, which hold any int64.
        for (count = 1; count < 8; ++count) {
            const std::int64_t limit = std::int64_t{1} << (8 * count - 1);
            if (signedValue >= -limit && signedValue < limit) break;
        }
        return count;
    };
    for (const auto& [length, delta] : runs) {
        const unsigned lengthBytes = width(length, false);
        const unsigned offsetBytes = width(static_cast<std::uint64_t>(delta), true);
        // The header byte holds the length width in its low nibble and the offset width in its
        // high one. A run of 16 clusters at delta 4,096 encodes as 21 10 00 10.
        bytes.push_back(static_cast<std::uint8_t>(lengthBytes | (offsetBytes << 4)));
        for (unsigned i = 0; i < lengthBytes; ++i)
            bytes.push_back(static_cast<std::uint8_t>(length >> (8 * i)));
        for (unsigned i = 0; i < offsetBytes; ++i) {
            bytes.push_back(
                static_cast<std::uint8_t>(static_cast<std::uint64_t>(delta) >> (8 * i)));
        }
    }
    return bytes;
}

}  // namespace korvane::ntfs::test
