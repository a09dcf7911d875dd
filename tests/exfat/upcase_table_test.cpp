// The up-case table read from its compressed form, its checksum, and the
// name hashes it gives.
#include <gtest/gtest.h>

#include <vector>

#include "exfat/upcase_table.h"
#include "platform/little_endian.h"

namespace korvane::exfat {
namespace {

// 'a' to 'z' made capitals, every other unit below 0x80 its own capital
// (two identity runs); its bytes and their checksum.
struct Stored {
    std::vector<std::uint8_t> bytes;
    std::uint32_t checksum = 0;
};
Stored AsciiTable() {
    std::vector<char16_t> units = {0xFFFF, u'a'};
    for (char16_t c = u'A'; c <= u'Z'; ++c) units.push_back(c);
    units.insert(units.end(), {0xFFFF, 0x80 - (u'z' + 1)});
    Stored stored;
    for (const char16_t unit : units) {
        stored.bytes.push_back(static_cast<std::uint8_t>(unit & 0xFF));
        stored.bytes.push_back(static_cast<std::uint8_t>(unit >> 8));
    }
    for (const std::uint8_t byte : stored.bytes) {
        stored.checksum = ((stored.checksum & 1) != 0 ? 0x80000000u : 0u) + (stored.checksum >> 1) + byte;
    }
    return stored;
}

TEST(UpcaseTable, CompressedRunsAndCapitals) {
    const Stored stored = AsciiTable();
    const std::optional<UpcaseTable> table = UpcaseTable::FromStored(stored.bytes, stored.checksum);
    ASSERT_TRUE(table.has_value());
    const struct {
        char16_t unit;
        char16_t capital;
    } cases[] = {
        {u'a', u'A'}, {u'z', u'Z'}, {u'A', u'A'}, {u'0', u'0'},
        {u'{', u'{'}, {0x7F, 0x7F},
        {u'é', u'é'},  // past the table's end: its own capital
    };
    for (const auto& c : cases) EXPECT_EQ(table->Capital(c.unit), c.capital) << int(c.unit);
    EXPECT_EQ(table->NameHash(u"photo.jpg"), table->NameHash(u"PHOTO.JPG"));
    EXPECT_NE(table->NameHash(u"photo.jpg"), table->NameHash(u"photo.jpe"));
}

TEST(UpcaseTable, AChecksumThatFailsGivesNoTable) {
    const Stored stored = AsciiTable();
    EXPECT_FALSE(UpcaseTable::FromStored(stored.bytes, stored.checksum + 1).has_value());
}

}  // namespace
}  // namespace korvane::exfat
