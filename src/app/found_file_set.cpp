/*
 * Holds a search's found items, an extension grouping built once, and a check mark per item. The
 * checked count and byte total are kept in step by every SetChecked, so summaries cost nothing.
 * Recovery takes the checked items sorted by SelectionKey, one per key.
 */
#include "app/found_file_set.h"

#include <algorithm>

#include "results/extension_groups.h"

namespace korvane::app {

std::uint64_t SelectionKey(const FoundItem& item) {
    // Volume tag, then the low 16 bits of sourceKind, then itemIndex. Tag 3, kind 2 and index 7
    // give 0x0003000200000007, so comparing keys compares tag, kind and index in turn.
    const std::uint64_t source =
        (static_cast<std::uint64_t>(item.record.volumeTag) << 16) | (item.record.sourceKind & 0xFFFFu);
    return (source << 32) | item.record.itemIndex;
}

FoundFileSet::FoundFileSet(std::vector<FoundItem> items)
    : items_(std::move(items)), checked_(items_.size(), 0) {
    // A group key is the extension of a handful of characters: grouping
    // through one map lookup per file keeps half a million files quick.
    for (std::size_t index = 0; index < items_.size(); ++index)
        groups_[results::GroupKeyOf(items_[index].name)].push_back(index);
}

void FoundFileSet::SetChecked(std::size_t index, bool checked) {
    // at() throws for an index past the end, before any sum is touched.
    char& mark = checked_.at(index);
    // Setting a mark the item already has returns early, so the count and bytes are never added or
    // taken twice.
    if ((mark != 0) == checked) return;
    mark = checked ? 1 : 0;
    if (checked) {
        ++checkedCount_;
        checkedBytes_ += items_[index].size;
    } else {
        --checkedCount_;
        checkedBytes_ -= items_[index].size;
    }
}

void FoundFileSet::SetChecked(const std::vector<std::size_t>& indices, bool checked) {
    for (std::size_t index : indices) SetChecked(index, checked);
}

std::vector<FoundItem> FoundFileSet::CheckedInRecoveryOrder() const {
    std::vector<std::size_t> chosen;
    chosen.reserve(checkedCount_);
    for (std::size_t index = 0; index < items_.size(); ++index)
        if (checked_[index] != 0) chosen.push_back(index);
    // The sort is stable and chosen is already in found order, so among equal keys unique below
    // keeps the earliest found.
    std::stable_sort(chosen.begin(), chosen.end(), [this](std::size_t a, std::size_t b) {
        return SelectionKey(items_[a]) < SelectionKey(items_[b]);
    });
    // One file per key, as a map keyed by it would hold.
    chosen.erase(std::unique(chosen.begin(), chosen.end(),
                             [this](std::size_t a, std::size_t b) {
                                 return SelectionKey(items_[a]) == SelectionKey(items_[b]);
                             }),
                 chosen.end());
    std::vector<FoundItem> files;
    files.reserve(chosen.size());
    for (std::size_t index : chosen) files.push_back(items_[index]);
    return files;
}

}  // namespace korvane::app
