#pragma once

#include <cstdint>
#include <map>

namespace korvane::toolkit {

// The selected rows of a list as runs of consecutive rows, so that
// selecting a million rows with Shift costs one entry, not a million.
class RowSelection {
public:
    void Clear() { runs_.clear(); }
    // Rows first to last, both included, in either order.
    void Add(int first, int last);
    void Remove(int first, int last);
    void Toggle(int row);
    bool Contains(int row) const;
    std::int64_t Count() const;
    // First row -> one past the last row of each run, in order.
    const std::map<int, int>& Runs() const { return runs_; }

private:
    std::map<int, int> runs_;
};

}  // namespace korvane::toolkit
