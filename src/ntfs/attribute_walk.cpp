/*
 * Reads NTFS attribute headers out of a record buffer: Attribute's accessors read fields at fixed
 * offsets of its bytes, and AttributeCursor steps from the record's first-attribute offset, giving
 * one attribute per Next call under the end rule of its walk. A cursor keeps only its own
 * position, so each new cursor starts over.
 */
#include "ntfs/attribute_walk.h"

#include <algorithm>

#include "layout/ntfs_file_record.h"
#include "layout/ntfs_layout.h"
#include "platform/little_endian.h"

namespace korvane::ntfs {

using platform::LoadByte;
using platform::LoadLe16;
using platform::LoadLe32;
using platform::LoadLe64;

std::uint32_t Attribute::Type() const { return LoadLe32(bytes, kAttributeType); }
std::uint32_t Attribute::Length() const { return LoadLe32(bytes, kAttributeLength); }
bool Attribute::IsResident() const { return LoadByte(bytes, kAttributeNonResident) == 0; }
std::uint8_t Attribute::NameLength() const { return LoadByte(bytes, kAttributeNameLength); }
std::uint32_t Attribute::ValueLength() const { return LoadLe32(bytes, kAttributeValueLength); }
std::uint16_t Attribute::ValueOffset() const { return LoadLe16(bytes, kAttributeValueOffset); }
std::uint16_t Attribute::RunListOffset() const { return LoadLe16(bytes, kAttributeRunListOffset); }
std::uint64_t Attribute::AllocatedSize() const { return LoadLe64(bytes, kAttributeAllocatedSize); }
std::uint64_t Attribute::DataSize() const { return LoadLe64(bytes, kAttributeDataSize); }

AttributeCursor::AttributeCursor(std::span<const std::uint8_t> record, AttributeWalk walk)
    : record_(record),
      walk_(walk),
      offset_(LoadLe16(record, kRecordFirstAttribute)),
      limit_(record.size()) {
    // Only item building stops at the record's bytes in use; the other walks may go on to the end
    // of the buffer.
    if (walk == AttributeWalk::kItemBuilding) {
        limit_ = std::min<std::uint64_t>(limit_, RecordBytesInUse(record));
    }
}

std::optional<Attribute> AttributeCursor::Next() {
    // Type and length must both be inside the buffer to be believed.
    if (offset_ >= limit_ || offset_ + 8 > record_.size()) return std::nullopt;
    const std::uint8_t* header = record_.data() + offset_;
    const std::uint32_t type = LoadLe32(header);
    const std::uint32_t length = LoadLe32(header + 4);
    std::uint64_t step = 0;
    switch (walk_) {
        case AttributeWalk::kItemBuilding: {
            if (type >= kAttributeFill || type == 0) return std::nullopt;
            // Example: a length of 0x00018000 has low bits 0x8000, read as -32,768, and ends the
            // walk; 0x00010058 steps 0x58 bytes.
            const auto signedStep = static_cast<std::int16_t>(length & 0xFFFF);
            if (signedStep <= 0) return std::nullopt;
            step = static_cast<std::uint64_t>(signedStep);
            break;
        }
        case AttributeWalk::kResidentData:
            if (type == kAttributeFill) return std::nullopt;
            [[fallthrough]];
        case AttributeWalk::kRunLookup:
            if (type == kAttributeEnd || length == 0) return std::nullopt;
            step = length;
            break;
    }
    Attribute attribute;
    attribute.offset = static_cast<std::uint32_t>(offset_);
    // A step beyond the buffer cuts the attribute's bytes to what remains, while offset_ still
    // advances by the full step, so the next call ends the walk.
    attribute.bytes =
        record_.subspan(offset_, std::min<std::uint64_t>(step, record_.size() - offset_));
    offset_ += step;
    return attribute;
}

}  // namespace korvane::ntfs
