/*
 * Sorts scan records into listing order (files before folders, names compared without ASCII case,
 * ties by arrival) without moving a record until its place is known. ListingCollector gathers
 * records through Add or Take. MergeInto appends them to the output and builds one small
 * ListingKey per record, holding its original position. It sorts those keys through
 * SortListingKeys, then moves each record once along the resulting permutation. Two lower-cased
 * 8-byte prefix words settle most comparisons. Only when a name is longer than 16 bytes and the
 * words tie are the full names read through nameOf.
 */
#include "results/listing_order.h"

#include <algorithm>
#include <cstdint>
#include <string_view>

namespace korvane::results {
namespace {

constexpr std::size_t kWordBytes = 8;
// Names of up to 16 bytes are held whole by the two prefix words.
constexpr std::size_t kPrefixBytes = 2 * kWordBytes;

// Only A to Z change, so bytes of 0x80 and above, such as UTF-8 sequences, keep their byte order.
unsigned char Lower(char c) {
    const auto byte = static_cast<unsigned char>(c);
    return (byte >= 'A' && byte <= 'Z') ? static_cast<unsigned char>(byte + ('a' - 'A')) : byte;
}

// Eight bytes of the lower-cased name from offset as one number: most
// comparisons end on two of them without touching the 346-byte records.
std::uint64_t PrefixWord(std::string_view name, std::size_t offset) {
    std::uint64_t key = 0;
    for (std::size_t i = offset; i < offset + kWordBytes; ++i) {
        // The first byte lands in the highest bits, so numeric order equals byte order. Bytes past
        // the end are 0, so "ab" (0x6162000000000000) sorts before "abc".
        key = (key << 8) | (i < name.size() ? Lower(name[i]) : 0);
    }
    return key;
}

int CompareWithoutCase(std::string_view a, std::string_view b) {
    const std::size_t common = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < common; ++i) {
        const unsigned char x = Lower(a[i]);
        const unsigned char y = Lower(b[i]);
        if (x != y) return x < y ? -1 : 1;
    }
    // When one name is a prefix of the other, the shorter one comes first.
    return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

}  // namespace

ListingKey MakeListingKey(const ScanItem& item, std::uint32_t position) {
    const std::string_view name = NameText(item.name);
    return {PrefixWord(name, 0), PrefixWord(name, kWordBytes), position,
            static_cast<std::uint16_t>(name.size()), item.isDirectory != 0};
}

void SortListingKeys(std::vector<ListingKey>& keys,
                     const std::function<std::string_view(std::uint32_t position)>& nameOf) {
    std::sort(keys.begin(), keys.end(), [&](const ListingKey& a, const ListingKey& b) {
        // The result is true only when a is a file and b a folder, which puts files first.
        if (a.isDirectory != b.isDirectory) return b.isDirectory;
        if (a.prefix != b.prefix) return a.prefix < b.prefix;
        if (a.prefixRest != b.prefixRest) return a.prefixRest < b.prefixRest;
        // When both names fit in 16 bytes, equal prefix words mean the lower-cased names are
        // equal, so nothing more is read.
        if (a.nameLength > kPrefixBytes || b.nameLength > kPrefixBytes) {
            const int compared = CompareWithoutCase(nameOf(a.position), nameOf(b.position));
            if (compared != 0) return compared < 0;
        }
        // Ordering by position makes every pair distinct and keeps equal names in arrival order.
        // Records already in the output have lower positions, so they come first.
        return a.position < b.position;
    });
}

void ListingCollector::Take(std::vector<ScanItem>& records) {
    // While nothing was collected yet, the caller's buffer is adopted whole.
    if (added_.empty()) {
        added_.swap(records);
    } else {
        added_.insert(added_.end(), records.begin(), records.end());
    }
    // In both branches records ends up empty and without storage.
    std::vector<ScanItem>().swap(records);
}

void ListingCollector::MergeInto(std::vector<ScanItem>& items) {
    if (items.empty()) {
        // An empty output simply takes the collected vector.
        items.swap(added_);
    } else {
        items.insert(items.end(), added_.begin(), added_.end());
    }
    // Assigning a fresh vector releases whatever storage added_ still holds.
    added_ = std::vector<ScanItem>();
    const std::size_t total = items.size();

    std::vector<ListingKey> order(total);
    for (std::size_t i = 0; i < total; ++i) {
        order[i] = MakeListingKey(items[i], static_cast<std::uint32_t>(i));
    }
    SortListingKeys(order,
                    [&items](std::uint32_t position) { return NameText(items[position].name); });

    // Position i takes the record at order[i].position: each cycle of that
    // permutation is walked once, holding one record aside; a walked
    // position is marked by pointing at itself.
    for (std::size_t start = 0; start < total; ++start) {
        // This skips records already in place and positions marked by an earlier cycle. Example:
        // positions [2,0,1] move old 2 to 0, old 1 to 2 and the held old 0 to 1.
        if (order[start].position == start) continue;
        // This is the only record held outside the vector while a cycle is walked.
        const ScanItem held = items[start];
        std::size_t current = start;
        for (;;) {
            const std::size_t from = order[current].position;
            order[current].position = static_cast<std::uint32_t>(current);
            if (from == start) {
                items[current] = held;
                break;
            }
            items[current] = items[from];
            current = from;
        }
    }
}

}  // namespace korvane::results
