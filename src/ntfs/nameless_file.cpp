/*
 * Recognizes a record that still holds data but has lost its $FILE_NAME, and names it for listing.
 * ReadNamelessFile accepts only records whose base reference is zero. It takes the times from
 * resident $STANDARD_INFORMATION and the size from the first unnamed $DATA the item-building walk
 * meets. NamelessFileName turns the record number into the name under which such a file is listed.
 */
#include "ntfs/nameless_file.h"

#include "layout/ntfs_layout.h"
#include "ntfs/attribute_walk.h"
#include "platform/little_endian.h"

namespace korvane::ntfs {
namespace {

// The attribute type code of $STANDARD_INFORMATION.
constexpr std::uint32_t kAttributeStandardInformation = 0x10;
// $STANDARD_INFORMATION times, from the start of its value.
constexpr std::size_t kInformationCreationTime = 0x00;
constexpr std::size_t kInformationModificationTime = 0x08;
constexpr std::size_t kInformationAccessTime = 0x18;

}  // namespace

std::optional<NamelessFile> ReadNamelessFile(std::span<const std::uint8_t> record) {
    // A nonzero base reference marks an extension record of another file.
    if (platform::LoadLe64(record, kRecordBaseReference) != 0) return std::nullopt;
    NamelessFile file;
    bool hasData = false;
    AttributeCursor cursor(record, AttributeWalk::kItemBuilding);
    while (const std::optional<Attribute> attribute = cursor.Next()) {
        if (attribute->Type() == kAttributeStandardInformation && attribute->IsResident()) {
            // The value offset is clamped to the attribute's bytes before the times are read from
            // it.
            const std::span<const std::uint8_t> value = attribute->bytes.subspan(
                std::min<std::size_t>(attribute->ValueOffset(), attribute->bytes.size()));
            // The times are kept as stored. A later $STANDARD_INFORMATION in the walk overwrites
            // an earlier one's.
            file.creationTime = platform::LoadLe64(value, kInformationCreationTime);
            file.modificationTime = platform::LoadLe64(value, kInformationModificationTime);
            file.accessTime = platform::LoadLe64(value, kInformationAccessTime);
        } else if (attribute->Type() == kAttributeData && attribute->NameLength() == 0 &&
                   !hasData) {
            hasData = true;
            if (attribute->IsResident()) {
                file.size = attribute->ValueLength();
            } else if (attribute->Length() > kShortestSizedNonResident) {
                file.size = attribute->DataSize();
            }
        }
    }
    if (!hasData) return std::nullopt;
    return file;
}

std::string NamelessFileName(std::uint32_t recordNumber) {
    // Record 42 is listed as "LostFile42".
    return "LostFile" + std::to_string(recordNumber);
}

}  // namespace korvane::ntfs
