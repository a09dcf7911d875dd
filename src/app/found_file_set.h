#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "app/found_item.h"

namespace korvane::app {

// The order recovery takes checked files in: by source (volume tag, then
// the engine's kind of item), then by the item's index in its engine.
std::uint64_t SelectionKey(const FoundItem& item);

// The files a search found, grouped by extension, with the ones the user
// checked. The sums of the checked files are kept as files are checked and
// cleared, so that a summary after each click costs nothing however many
// files were found. Used on one thread.
class FoundFileSet {
public:
    // Indices into Items() of each group's files, in the found order. Keys
    // are lower-case extensions after their aliases ("jpeg" joins "jpg");
    // names without an extension form kNoExtensionGroup.
    using Groups = std::map<std::string, std::vector<std::size_t>>;
    static constexpr const char* kNoExtensionGroup = "unknow";

    FoundFileSet() = default;
    explicit FoundFileSet(std::vector<FoundItem> items);

    const std::vector<FoundItem>& Items() const { return items_; }
    const Groups& ByExtension() const { return groups_; }

    bool IsChecked(std::size_t index) const { return checked_[index] != 0; }
    void SetChecked(std::size_t index, bool checked);
    void SetChecked(const std::vector<std::size_t>& indices, bool checked);
    std::size_t CheckedCount() const { return checkedCount_; }
    std::uint64_t CheckedBytes() const { return checkedBytes_; }
    // The checked files in recovery order (SelectionKey; of equal keys the
    // first found).
    std::vector<FoundItem> CheckedInRecoveryOrder() const;

private:
    std::vector<FoundItem> items_;
    Groups groups_;
    std::vector<char> checked_;
    std::size_t checkedCount_ = 0;
    std::uint64_t checkedBytes_ = 0;
};

}  // namespace korvane::app
