/*
 * Reads one FILE record's number and flags from its header, then walks its attributes once in
 * item-building order. The first $FILE_NAME is kept whole, and later Win32 names replace the name
 * the item keeps. Only an unnamed $DATA met after a $FILE_NAME sets the size, so a $DATA before
 * any name is ignored.
 */
#include "ntfs/mft_record_facts.h"

#include "layout/ntfs_file_record.h"
#include "layout/ntfs_layout.h"
#include "ntfs/attribute_walk.h"

namespace korvane::ntfs {

bool MftRecordFacts::IsDirectory() const { return (flags & kRecordFlagDirectory) != 0; }

std::uint64_t MftRecordFacts::ItemSize() const {
    if (dataSize) return *dataSize;
    return firstName ? firstName->realSize : 0;
}

MftRecordFacts ReadMftRecordFacts(std::span<const std::uint8_t> record) {
    MftRecordFacts facts;
    facts.recordNumber = RecordNumber(record);
    facts.flags = RecordFlags(record);
    AttributeCursor cursor(record, AttributeWalk::kItemBuilding);
    while (const std::optional<Attribute> attribute = cursor.Next()) {
        const std::uint32_t type = attribute->Type();
        if (type == kAttributeFileName) {
            // Later $FILE_NAMEs outside the Win32 namespace change nothing.
            if (!facts.firstName) {
                facts.firstName = ReadFileName(*attribute);
                facts.name = facts.firstName->name;
            } else {
                FileNameAttribute fileName = ReadFileName(*attribute);
                if (fileName.nameSpace == kNameSpaceWin32) facts.name = std::move(fileName.name);
            }
        } else if (type == kAttributeData && facts.firstName && attribute->NameLength() == 0) {
            if (attribute->IsResident()) {
                facts.dataSize = attribute->ValueLength();
            } else if (attribute->Length() > kShortestSizedNonResident) {
                facts.dataSize = attribute->DataSize();
            }
        }
    }
    return facts;
}

}  // namespace korvane::ntfs
