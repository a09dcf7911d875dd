/*
 * Adapts a FoundFileSet to the virtual list. rows_ holds indices into the set's items in display
 * order, and each row-based call maps through rows_ with at(), so a row out of range throws. Check
 * marks stay in the set. checkedRows_ counts the checked marks among rows_: Show recounts it,
 * SetChecked adjusts it by one, and AllRowsBecame sets it outright. Sort reorders rows_ only,
 * using ResultCellText both for what cells show and as sort keys.
 */
#include "ui/windows/result_list_model.h"

#include <algorithm>
#include <numeric>

#include "ui/formatting/display_text.h"
#include "ui/popups/language_texts.h"
#include "ui/windows/shown_size.h"

namespace korvane::ui {
namespace {

// What a column shows where an item has no time or no path.
constexpr const char* kNoValue = "    ----    ";

// Only A to Z are folded. Other bytes, such as those of UTF-8 text, stay as they are, so the
// case-blind sort applies to ASCII letters only.
std::string LowerAscii(std::string text) {
    for (char& c : text)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return text;
}

// A time of 0 means there is none and shows kNoValue.
std::string TimeText(platform::FileTime time) { return time == 0 ? kNoValue : DateText(time); }

// Reorders rows by a key computed once per row: a comparison then costs a
// key compare, not a formatting of two texts.
template <typename Key, typename KeyOf>
void SortByKey(std::vector<std::size_t>& rows, bool ascending, KeyOf keyOf) {
    // keys[i] belongs to rows[i]. order holds positions that are sorted and then mapped back to
    // indices. For example, rows {7,3,5} with keys {"b","a","b"} ascending give order {1,0,2}, so
    // rows become {3,7,5}.
    std::vector<Key> keys;
    keys.reserve(rows.size());
    for (std::size_t row : rows) keys.push_back(keyOf(row));
    std::vector<std::size_t> order(rows.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    std::stable_sort(order.begin(), order.end(), [&keys, ascending](std::size_t a, std::size_t b) {
        // Descending swaps the arguments rather than negating the test, so equal keys keep their
        // current order under stable_sort either way.
        return ascending ? keys[a] < keys[b] : keys[b] < keys[a];
    });
    std::vector<std::size_t> sorted;
    sorted.reserve(rows.size());
    for (std::size_t position : order) sorted.push_back(rows[position]);
    rows = std::move(sorted);
}

}  // namespace

std::string ResultCellText(const app::FoundItem& item, int column) {
    switch (column) {
        case CResultListModel::kNameColumn:
            return item.name;
        case CResultListModel::kSizeColumn:
            // A folder's size cell is empty.
            return item.isDirectory ? std::string() : ShownSize(item.size);
        case CResultListModel::kModifiedColumn:
            return TimeText(item.modified);
        case CResultListModel::kCreatedColumn:
            return TimeText(item.created);
        case CResultListModel::kPathColumn:
            return kNoValue;
        case CResultListModel::kTypeColumn: {
            if (item.isDirectory) return "folder";
            const std::size_t dot = item.name.rfind('.');
            // The type is the text after the last dot: "a.tar.gz" gives "gz", a name without a dot
            // gives "file", and "name." gives an empty type.
            const std::string type = dot == std::string::npos ? "file" : item.name.substr(dot + 1);
            // A file the volume still holds says so beside its type.
            return item.state == results::kStateLive ? type + ", " + MessageText("MSG0813") : type;
        }
        default:
            return {};
    }
}

void CResultListModel::Show(const std::vector<std::size_t>& rows, std::string icon) {
    rows_ = rows;
    icon_ = std::move(icon);
    // The marks may have changed in the set while other rows were listed, so the count is rebuilt
    // from the set.
    checkedRows_ = static_cast<std::size_t>(std::count_if(
        rows_.begin(), rows_.end(), [this](std::size_t index) { return files_.IsChecked(index); }));
}

void CResultListModel::Clear() {
    rows_.clear();
    icon_.clear();
    checkedRows_ = 0;
}

const app::FoundItem& CResultListModel::ItemAt(int row) const {
    return files_.Items()[rows_.at(static_cast<std::size_t>(row))];
}

std::string CResultListModel::CellText(int row, int column) const {
    return ResultCellText(ItemAt(row), column);
}

std::string CResultListModel::CellIcon(int, int column) const {
    return column == kNameColumn ? icon_ : std::string();
}

bool CResultListModel::IsChecked(int row) const {
    return files_.IsChecked(rows_.at(static_cast<std::size_t>(row)));
}

void CResultListModel::SetChecked(int row, bool checked) {
    const std::size_t index = rows_.at(static_cast<std::size_t>(row));
    // The early return keeps the count right when a row is set to the mark it already has.
    if (files_.IsChecked(index) == checked) return;
    files_.SetChecked(index, checked);
    checked ? ++checkedRows_ : --checkedRows_;
}

bool CResultListModel::Sort(int column, bool ascending) {
    const std::vector<app::FoundItem>& items = files_.Items();
    switch (column) {
        case kSizeColumn:
            // A folder has no size of its own: folders come first.
            SortByKey<std::pair<bool, std::uint64_t>>(
                rows_, ascending, [&items](std::size_t index) {
                    // false sorts before true, so ascending puts folders first and descending puts
                    // them last, each group ordered by bytes.
                    return std::pair{!items[index].isDirectory, items[index].size};
                });
            return true;
        case kNameColumn:
        case kModifiedColumn:
        case kCreatedColumn:
        case kTypeColumn:
            SortByKey<std::string>(rows_, ascending, [&items, column](std::size_t index) {
                // Dates sort by their shown text, so their order follows DateText's format, and
                // items without a time sort by kNoValue.
                return LowerAscii(ResultCellText(items[index], column));
            });
            return true;
        default:
            // The check and path columns leave rows_ unchanged and report that nothing was sorted.
            return false;
    }
}

}  // namespace korvane::ui
