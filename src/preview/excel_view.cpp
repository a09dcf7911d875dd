#include "preview/excel_view.h"

#include "preview/cell_grid.h"
#include "preview/converter_run.h"
#include "preview/document_format.h"

namespace korvane::preview {

platform::Status CExcel::Convert(const std::string& path, std::string& text) {
    const Deadline deadline = std::chrono::steady_clock::now() + tools_.timeLimit;
    std::string output;
    if (FormatOfFile(path) != DocumentFormat::kCompound) {
        const platform::Status status =
            RunConverter({tools_.documentText, "sheet", path}, deadline, output);
        if (status == platform::kSuccess) text = output;
        return status;
    }
    // Every sheet as quoted CSV, sheets apart by form feeds; nothing at
    // all from a compound document that holds no workbook.
    const platform::Status status =
        RunConverter({tools_.xls2csv, "-d", "utf-8", "-q", "3", path}, deadline, output);
    if (status != platform::kSuccess) return status;
    if (output.empty()) return platform::kErrorInvalidParameter;
    text = TopLeftCellsText(CellsOfCsv(output));
    return platform::kSuccess;
}

}  // namespace korvane::preview
