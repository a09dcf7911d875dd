/*
 * Rebuilds a volume's up-case table from its stored bytes and computes name hashes through it.
 * FromStored first checks the stored bytes against the recorded checksum and gives nothing on a
 * mismatch. It then expands the compressed runs into one capital per UTF-16 unit, at most 65536 of
 * them. Capital and NameHash read only that expanded table.
 */
#include "exfat/upcase_table.h"

#include "platform/little_endian.h"

namespace korvane::exfat {
namespace {

constexpr char16_t kIdentityRun = 0xFFFF;
constexpr std::size_t kUnits = 0x10000;

}  // namespace

std::optional<UpcaseTable> UpcaseTable::FromStored(std::span<const std::uint8_t> stored,
                                                   std::uint32_t checksum) {
    std::uint32_t sum = 0;
    for (const std::uint8_t byte : stored) {
        // Each step rotates the sum right by one bit and adds the byte: a sum of 1 followed by a
        // zero byte gives 0x80000000.
        sum = ((sum & 1) != 0 ? 0x80000000u : 0u) + (sum >> 1) + byte;
    }
    if (sum != checksum) return std::nullopt;
    UpcaseTable table;
    // Expansion stops at 0x10000 units; a trailing odd byte is never read.
    for (std::size_t at = 0; at + 2 <= stored.size() && table.capitals_.size() < kUnits; at += 2) {
        const auto unit = static_cast<char16_t>(platform::LoadLe16(stored, at));
        // A 0xFFFF in the last two bytes has no count after it, so it is kept as an ordinary
        // capital.
        if (unit == kIdentityRun && at + 4 <= stored.size()) {
            at += 2;
            const std::size_t run = platform::LoadLe16(stored, at);
            for (std::size_t i = 0; i < run && table.capitals_.size() < kUnits; ++i) {
                // An identity entry holds its own index, so a run continues from the table's
                // current size: a run of 3 begun at size 97 adds 97, 98 and 99.
                table.capitals_.push_back(static_cast<char16_t>(table.capitals_.size()));
            }
            continue;
        }
        table.capitals_.push_back(unit);
    }
    return table;
}

char16_t UpcaseTable::Capital(char16_t unit) const {
    // Units past the table's end are their own capitals.
    return unit < capitals_.size() ? capitals_[unit] : unit;
}

std::uint16_t UpcaseTable::NameHash(std::u16string_view name) const {
    std::uint16_t hash = 0;
    for (const char16_t unit : name) {
        const char16_t capital = Capital(unit);
        for (const auto byte : {static_cast<std::uint8_t>(capital & 0xFF),
                                static_cast<std::uint8_t>(capital >> 8)}) {
            // The same rotate-and-add as the table checksum, on 16 bits, taking each capital's low
            // byte and then its high byte.
            hash = static_cast<std::uint16_t>(((hash & 1) != 0 ? 0x8000 : 0) + (hash >> 1) + byte);
        }
    }
    return hash;
}

}  // namespace korvane::exfat
