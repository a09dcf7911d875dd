/*
 * Keeps the selected rows as a map from each run's first row to one past its last row. Runs never
 * overlap or touch. Add merges a new range with its neighbours, and Remove splits any run it cuts
 * through. Contains and Count read the map directly.
 */
#include "ui/toolkit/row_selection.h"

#include <algorithm>
#include <iterator>

namespace korvane::toolkit {

void RowSelection::Add(int first, int last) {
    if (first > last) std::swap(first, last);
    int begin = first;
    int end = last + 1;
    // Runs that overlap or touch [begin, end) merge into it.
    auto run = runs_.upper_bound(begin);
    // upper_bound finds the first run starting after begin, so the run just before it may still
    // reach begin. Example: with runs [2,5) and [7,9), Add(5, 6) gives [5,7). [2,5) ends at 5 >= 5
    // and [7,9) starts at 7 <= 7, so both merge, leaving [2,9).
    if (run != runs_.begin() && std::prev(run)->second >= begin) --run;
    while (run != runs_.end() && run->first <= end) {
        begin = std::min(begin, run->first);
        end = std::max(end, run->second);
        run = runs_.erase(run);
    }
    runs_[begin] = end;
}

void RowSelection::Remove(int first, int last) {
    if (first > last) std::swap(first, last);
    const int begin = first;
    const int end = last + 1;
    auto run = runs_.upper_bound(begin);
    // Here a run ending exactly at begin is left alone, because only the rows inside it count.
    if (run != runs_.begin() && std::prev(run)->second > begin) --run;
    while (run != runs_.end() && run->first < end) {
        const int runBegin = run->first;
        const int runEnd = run->second;
        run = runs_.erase(run);
        // Example: removing rows 4 to 5 from the run [2,10) erases it and puts back [2,4) and
        // [6,10).
        if (runBegin < begin) runs_[runBegin] = begin;
        if (runEnd > end) runs_[end] = runEnd;
    }
}

void RowSelection::Toggle(int row) { Contains(row) ? Remove(row, row) : Add(row, row); }

bool RowSelection::Contains(int row) const {
    auto run = runs_.upper_bound(row);
    // The last run starting at or before row holds it when that run's end lies past row.
    return run != runs_.begin() && std::prev(run)->second > row;
}

std::int64_t RowSelection::Count() const {
    std::int64_t count = 0;
    for (const auto& [begin, end] : runs_) count += end - begin;
    return count;
}

}  // namespace korvane::toolkit
