#pragma once

#include <string>

namespace korvane::toolkit {

// The rows a virtual list shows. The list asks only for the cells it is
// drawing, so a model may hold millions of rows that no control mirrors;
// the check mark of a row lives here too, beside the row's data. The list
// calls it on the window's thread only; after the rows change, the owner
// calls the list's ModelReset.
class IVirtualListModel {
public:
    virtual ~IVirtualListModel() = default;

    virtual int RowCount() const = 0;
    // The text of a cell (column as the list's columns are numbered).
    virtual std::string CellText(int row, int column) const = 0;
    // An image descriptor drawn before the text ("file='x.png'"), or empty.
    virtual std::string CellIcon(int /*row*/, int /*column*/) const { return {}; }

    virtual bool IsChecked(int /*row*/) const { return false; }
    virtual void SetChecked(int /*row*/, bool /*checked*/) {}

    // Reorders the rows by a column; false when that column does not sort
    // (the list then shows no sort arrow on it).
    virtual bool Sort(int /*column*/, bool /*ascending*/) { return false; }
};

}  // namespace korvane::toolkit
