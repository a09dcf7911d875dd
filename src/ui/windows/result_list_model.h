#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "app/found_file_set.h"
#include "ui/toolkit/virtual_list_model.h"

namespace korvane::ui {

// The files of one node of the type tree as rows of the result list. The
// list draws only the rows in view, so a node of hundreds of thousands of
// files lists at once; check marks live in the found-file set, and the
// number of checked rows is kept as rows are checked and cleared.
class CResultListModel : public toolkit::IVirtualListModel {
public:
    enum Column : int {
        kCheckColumn = 0,
        kNameColumn = 1,
        kSizeColumn = 2,
        kModifiedColumn = 3,
        kCreatedColumn = 4,
        kPathColumn = 5,
        kTypeColumn = 6,
    };

    explicit CResultListModel(app::FoundFileSet& files) : files_(files) {}

    // Shows these files (indices into the set's items), each with the icon.
    void Show(const std::vector<std::size_t>& rows, std::string icon);
    void Clear();
    // The found item of a row.
    const app::FoundItem& ItemAt(int row) const;
    std::size_t CheckedRows() const { return checkedRows_; }
    // The rows were checked or cleared all at once in the set.
    void AllRowsBecame(bool checked) { checkedRows_ = checked ? rows_.size() : 0; }

    int RowCount() const override { return static_cast<int>(rows_.size()); }
    std::string CellText(int row, int column) const override;
    std::string CellIcon(int row, int column) const override;
    bool IsChecked(int row) const override;
    void SetChecked(int row, bool checked) override;
    // Size: folders before files, then by bytes; the other columns by
    // their text without regard to case. Path shows no text to sort by.
    bool Sort(int column, bool ascending) override;

private:
    app::FoundFileSet& files_;
    std::vector<std::size_t> rows_;
    std::string icon_;
    std::size_t checkedRows_ = 0;
};

// The text of a column for a found item, as the list shows it.
std::string ResultCellText(const app::FoundItem& item, int column);

}  // namespace korvane::ui
