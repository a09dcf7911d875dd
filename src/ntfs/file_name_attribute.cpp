/*
 * Decodes the fixed fields and the name of a $FILE_NAME attribute's value into a
 * FileNameAttribute.
 */
#include "ntfs/file_name_attribute.h"

#include <algorithm>

#include "layout/ntfs_layout.h"
#include "platform/little_endian.h"
#include "platform/text_encoding.h"

namespace korvane::ntfs {

FileNameAttribute ReadFileName(const Attribute& attribute) {
    using platform::LoadByte;
    using platform::LoadLe64;
    const std::span<const std::uint8_t> bytes = attribute.bytes;
    FileNameAttribute fileName;
    // The cast keeps only the low 32 bits of the 64-bit parent reference.
    fileName.parentRecord = static_cast<std::uint32_t>(LoadLe64(bytes, kFileNameParent));
    fileName.creationTime = LoadLe64(bytes, kFileNameCreationTime);
    fileName.modificationTime = LoadLe64(bytes, kFileNameModificationTime);
    fileName.accessTime = LoadLe64(bytes, kFileNameAccessTime);
    fileName.realSize = LoadLe64(bytes, kFileNameRealSize);
    fileName.nameSpace = LoadByte(bytes, kFileNameSpace);
    // Without room for any name text, the name stays empty.
    if (bytes.size() > kFileNameText) {
        // The stored length counts UTF-16 units and is clamped to what the bytes hold: a length of
        // 12 with 20 bytes of text after the offset gives 10 units.
        const std::size_t units = std::min<std::size_t>(LoadByte(bytes, kFileNameLength),
                                                        (bytes.size() - kFileNameText) / 2);
        fileName.name = platform::Utf16LeToUtf8(bytes.data() + kFileNameText, units);
    }
    return fileName;
}

}  // namespace korvane::ntfs
