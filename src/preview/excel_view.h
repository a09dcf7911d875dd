#pragma once

#include "preview/document_view.h"

namespace korvane::preview {

// Excel-family documents: the texts of the top-left 10 x 10 used cells of
// the first sheet, row by row. Office Open XML, OpenDocument and text
// (CSV) files are read by korvane-document-text, the legacy binary
// workbooks by xls2csv; other compound documents of the family (Visio,
// Publisher, Project, Outlook), from which xls2csv reads nothing, fail.
class CExcel : public IDocumentView {
public:
    explicit CExcel(ConverterTools tools) : tools_(std::move(tools)) {}
    platform::Status Convert(const std::string& path, std::string& text) override;

private:
    ConverterTools tools_;
};

}  // namespace korvane::preview
