#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "ntfs/file_name_attribute.h"

namespace korvane::ntfs {

// What the quick scan learns from one FILE record (fixups applied), in the
// order its item-building walk meets the attributes.
struct MftRecordFacts {
    std::uint32_t recordNumber = 0;  // the record's own number (header 0x2C)
    std::uint16_t flags = 0;
    // The first $FILE_NAME: it gives the parent, the times and the real
    // size, and its name is the one the content check looks at.
    std::optional<FileNameAttribute> firstName;
    // The name the item keeps: the last Win32 name met after the first
    // $FILE_NAME, else the first one's.
    std::string name;
    // The last unnamed $DATA met after the first $FILE_NAME: the value
    // length when resident, the data size when non-resident and long
    // enough to hold one.
    std::optional<std::uint64_t> dataSize;

    bool IsDirectory() const;
    // The size an item records: the unnamed $DATA's, else the real size of
    // the first $FILE_NAME.
    std::uint64_t ItemSize() const;
};

MftRecordFacts ReadMftRecordFacts(std::span<const std::uint8_t> record);

}  // namespace korvane::ntfs
