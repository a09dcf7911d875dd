#pragma once

#include <cstdint>
#include <string>

#include "ntfs/attribute_walk.h"

namespace korvane::ntfs {

// What a $FILE_NAME attribute tells about its file.
struct FileNameAttribute {
    // The low 32 bits of the parent reference: the parent's record number.
    std::uint32_t parentRecord = 0;
    std::uint64_t creationTime = 0;
    std::uint64_t modificationTime = 0;
    std::uint64_t accessTime = 0;
    std::uint64_t realSize = 0;
    std::uint8_t nameSpace = 0;
    // UTF-8; the characters that lie outside the attribute's bytes are left
    // out.
    std::string name;
};

FileNameAttribute ReadFileName(const Attribute& attribute);

}  // namespace korvane::ntfs
