#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace korvane::ntfs::test {

// Builds FILE records byte by byte, as NTFS writes them (update sequence
// numbers at the sector ends, the saved words in the array), so that
// tests and fuzz seeds can describe exactly the damage they need.
class RecordBuilder {
public:
    explicit RecordBuilder(std::uint32_t recordNumber, std::uint16_t flags = 0,
                           std::uint32_t recordSize = 1024);

    // $FILE_NAME with the parent's record number and a UTF-8 name.
    RecordBuilder& FileName(std::uint32_t parent, const std::string& name,
                            std::uint8_t nameSpace = 1, std::uint64_t realSize = 0,
                            std::uint64_t modificationTime = 0);
    RecordBuilder& ResidentData(const std::vector<std::uint8_t>& value,
                                const std::u16string& name = u"");
    // A non-resident attribute of the type with an encoded run list.
    RecordBuilder& NonResident(std::uint32_t type, const std::vector<std::uint8_t>& runList,
                               std::uint64_t dataSize, const std::u16string& name = u"");
    // Any attribute: its header's type and length fields are written from
    // the arguments, the rest of the bytes as given (at least 8).
    RecordBuilder& Raw(std::vector<std::uint8_t> attribute);
    // A resident $ATTRIBUTE_LIST of (type, record number) entries.
    RecordBuilder& ResidentList(
        const std::vector<std::pair<std::uint32_t, std::uint64_t>>& entries);

    // The record with its end marker and fixups; the update sequence number
    // is written over each sector's last two bytes.
    std::vector<std::uint8_t> Build() const;
    // Where the first attribute starts: after the update sequence array,
    // which has a word for every 512 bytes of the record.
    std::uint32_t FirstAttributeOffset() const;

private:
    std::uint32_t recordNumber_;
    std::uint16_t flags_;
    std::uint32_t recordSize_;
    std::vector<std::uint8_t> attributes_;
};

// Run-list encoding of (length, delta) pairs with the smallest fields.
std::vector<std::uint8_t> EncodeRuns(
    const std::vector<std::pair<std::uint64_t, std::int64_t>>& runs);

}  // namespace korvane::ntfs::test
