#pragma once

#include <vector>

#include "preview/cell_grid.h"
#include "preview/office_zip.h"

namespace korvane::preview {

// The cells of a workbook's shown sheet (Office Open XML: the active one;
// OpenDocument: the first), as far as TopLeftCellsText needs them: every
// cell of the first kShownRows rows that hold text, and of the rows after
// those only the ones further left than any before. False when the
// workbook holds no sheet it can read.
bool SheetCells(const OfficeZip& workbook, std::vector<Cell>& cells);

}  // namespace korvane::preview
