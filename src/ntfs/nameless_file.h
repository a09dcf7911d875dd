#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>

namespace korvane::ntfs {

// A deleted file whose record lost its $FILE_NAME but still holds its data
// (ntfs-3g, deleting a file whose attributes spread over several records,
// removes the name from the record it frees). Its name and folder are gone;
// its size and times are still there.
struct NamelessFile {
    std::uint64_t size = 0;
    std::uint64_t creationTime = 0;
    std::uint64_t modificationTime = 0;
    std::uint64_t accessTime = 0;
};

// The nameless file a record (fixups applied, without $FILE_NAME) holds:
// nothing when it is another record's extension or holds no unnamed $DATA
// (as the records formatting reserves and never used).
std::optional<NamelessFile> ReadNamelessFile(std::span<const std::uint8_t> record);

// Such a file is listed in the root as "LostFile" and its record's number.
std::string NamelessFileName(std::uint32_t recordNumber);

}  // namespace korvane::ntfs
