#pragma once

#include <cstdint>
#include <optional>
#include <span>

namespace korvane::ntfs {

// One attribute of a record: its header and value, cut to the bytes of the
// record buffer. The accessors answer 0 for fields outside those bytes, so
// a damaged attribute can be looked at without reading past the buffer.
struct Attribute {
    std::uint32_t offset = 0;  // from the start of the record
    std::span<const std::uint8_t> bytes;

    std::uint32_t Type() const;
    // The full 32-bit length field.
    std::uint32_t Length() const;
    bool IsResident() const;
    // In UTF-16 units; 0 for the unnamed attribute.
    std::uint8_t NameLength() const;
    // Resident attributes.
    std::uint32_t ValueLength() const;
    std::uint16_t ValueOffset() const;
    // Non-resident attributes.
    std::uint16_t RunListOffset() const;
    std::uint64_t AllocatedSize() const;
    std::uint64_t DataSize() const;
};

// The walks differ in what ends them, and each keeps to its own rule:
enum class AttributeWalk {
    // Building found items: ends at a type of 0xFDFDFDFD or above, at type
    // 0, at a length whose low 16 bits are 0 (or, being read as signed,
    // would step backwards), or at the record's bytes in use; steps by the
    // low 16 bits of the length.
    kItemBuilding,
    // Finding runs and sizes: ends at type 0xFFFFFFFF or length 0; steps by
    // the full 32-bit length.
    kRunLookup,
    // Reading resident data: as kRunLookup, and also ends at 0xFDFDFDFD.
    kResidentData,
};

// Walks the attributes of one record, from its first-attribute offset. No
// walk leaves the buffer it is given: an attribute whose header does not
// fit in it ends the walk.
class AttributeCursor {
public:
    AttributeCursor(std::span<const std::uint8_t> record, AttributeWalk walk);

    // The next attribute, or nothing once the walk has ended.
    std::optional<Attribute> Next();

private:
    std::span<const std::uint8_t> record_;
    AttributeWalk walk_;
    std::uint64_t offset_;
    std::uint64_t limit_;
};

}  // namespace korvane::ntfs
