#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

namespace korvane::exfat {

// A volume's up-case table: the capital of each UTF-16 unit, through which
// a file's name hash is computed. Stored compressed: 0xFFFF followed by a
// count stands for that many units that are their own capitals.
class UpcaseTable {
public:
    // The table of its stored bytes when their checksum (the 32-bit sum a
    // boot region's checksum uses) is the one its directory entry records.
    static std::optional<UpcaseTable> FromStored(std::span<const std::uint8_t> stored,
                                                 std::uint32_t checksum);

    char16_t Capital(char16_t unit) const;
    // The name hash a stream extension entry records for the name.
    std::uint16_t NameHash(std::u16string_view name) const;

private:
    std::vector<char16_t> capitals_;
};

}  // namespace korvane::exfat
