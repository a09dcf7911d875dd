#include "results/listing_order.h"

#include <algorithm>
#include <cstdint>
#include <string_view>

namespace korvane::results {
namespace {

// Sixteen bytes settle nearly every comparison of the names scans give
// ("IMG_20240101_1234.jpg" apart from its neighbours needs more than eight).
constexpr std::size_t kPrefixBytes = 16;

unsigned char Lower(char c) {
    const auto byte = static_cast<unsigned char>(c);
    return (byte >= 'A' && byte <= 'Z') ? static_cast<unsigned char>(byte + ('a' - 'A')) : byte;
}

// Eight bytes of the lower-cased name from first on as one number.
std::uint64_t PrefixWord(std::string_view name, std::size_t first) {
    std::uint64_t word = 0;
    for (std::size_t i = first; i < first + 8; ++i) {
        word = (word << 8) | (i < name.size() ? Lower(name[i]) : 0);
    }
    return word;
}

int CompareWithoutCase(std::string_view a, std::string_view b) {
    const std::size_t common = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < common; ++i) {
        const unsigned char x = Lower(a[i]);
        const unsigned char y = Lower(b[i]);
        if (x != y) return x < y ? -1 : 1;
    }
    return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

// The first bytes of the lower-cased name as two numbers: most comparisons
// end on them without touching the 346-byte records.
struct SortKey {
    std::uint64_t prefix;
    std::uint64_t prefixRest;
    std::uint32_t position;
    std::uint16_t nameLength;
    bool isDirectory;
};

}  // namespace

void ListingCollector::Add(const ScanItem& item) {
    if (count_ % kBlockItems == 0) {
        blocks_.push_back(std::make_unique_for_overwrite<ScanItem[]>(kBlockItems));
    }
    blocks_.back()[count_ % kBlockItems] = item;
    ++count_;
}

void ListingCollector::MergeInto(std::vector<ScanItem>& items) {
    const std::vector<ScanItem> earlier = std::move(items);
    const std::size_t total = earlier.size() + count_;
    const auto at = [&](std::size_t position) -> const ScanItem& {
        if (position < earlier.size()) return earlier[position];
        const std::size_t added = position - earlier.size();
        return blocks_[added / kBlockItems][added % kBlockItems];
    };

    std::vector<SortKey> order(total);
    for (std::size_t i = 0; i < total; ++i) {
        const ScanItem& item = at(i);
        const std::string_view name = NameText(item.name);
        order[i] = {PrefixWord(name, 0), PrefixWord(name, 8), static_cast<std::uint32_t>(i),
                    static_cast<std::uint16_t>(name.size()), item.isDirectory != 0};
    }
    std::sort(order.begin(), order.end(), [&](const SortKey& a, const SortKey& b) {
        if (a.isDirectory != b.isDirectory) return b.isDirectory;
        if (a.prefix != b.prefix) return a.prefix < b.prefix;
        if (a.prefixRest != b.prefixRest) return a.prefixRest < b.prefixRest;
        if (a.nameLength > kPrefixBytes || b.nameLength > kPrefixBytes) {
            const int compared = CompareWithoutCase({at(a.position).name, a.nameLength},
                                                    {at(b.position).name, b.nameLength});
            if (compared != 0) return compared < 0;
        }
        return a.position < b.position;
    });

    items = std::vector<ScanItem>();
    items.reserve(total);
    for (const SortKey& key : order) items.push_back(at(key.position));
    blocks_.clear();
    count_ = 0;
}

}  // namespace korvane::results
