#include "results/listing_order.h"

#include <algorithm>
#include <cstdint>

namespace korvane::results {
namespace {

constexpr std::size_t kPrefixBytes = 8;

unsigned char Lower(char c) {
    const auto byte = static_cast<unsigned char>(c);
    return (byte >= 'A' && byte <= 'Z') ? static_cast<unsigned char>(byte + ('a' - 'A')) : byte;
}

// The first bytes of the lower-cased name as one number: most comparisons
// end on it without touching the 346-byte records.
std::uint64_t PrefixKey(std::string_view name) {
    std::uint64_t key = 0;
    for (std::size_t i = 0; i < kPrefixBytes; ++i) {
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
    return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

struct SortKey {
    bool isDirectory;
    std::uint64_t prefix;
    std::uint32_t position;
};

// Moves every item to its place, following the cycles of the permutation,
// so that no second copy of the records is made.
void Permute(std::vector<ScanItem>& items, const std::vector<SortKey>& order) {
    std::vector<bool> placed(items.size(), false);
    for (std::size_t start = 0; start < items.size(); ++start) {
        if (placed[start]) continue;
        const ScanItem first = items[start];
        std::size_t target = start;
        for (;;) {
            placed[target] = true;
            const std::size_t source = order[target].position;
            if (source == start) break;
            items[target] = items[source];
            target = source;
        }
        items[target] = first;
    }
}

}  // namespace

void SortForListing(std::vector<ScanItem>& items) {
    if (items.size() < 2) return;
    std::vector<SortKey> order(items.size());
    for (std::size_t i = 0; i < items.size(); ++i) {
        order[i] = {items[i].isDirectory != 0, PrefixKey(NameText(items[i].name)),
                    static_cast<std::uint32_t>(i)};
    }
    std::sort(order.begin(), order.end(), [&](const SortKey& a, const SortKey& b) {
        if (a.isDirectory != b.isDirectory) return b.isDirectory;
        if (a.prefix != b.prefix) return a.prefix < b.prefix;
        const std::string_view nameA = NameText(items[a.position].name);
        const std::string_view nameB = NameText(items[b.position].name);
        if (nameA.size() > kPrefixBytes || nameB.size() > kPrefixBytes) {
            if (const int compared = CompareWithoutCase(nameA, nameB); compared != 0) {
                return compared < 0;
            }
        }
        return a.position < b.position;
    });
    Permute(items, order);
}

}  // namespace korvane::results
