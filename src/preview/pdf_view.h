#pragma once

#include "preview/document_view.h"

namespace korvane::preview {

// PDF documents: pdftoppm renders the first page to a JPEG picture, which
// becomes PdfPicturePath(tools); the text stays empty. No picture: 87.
class CPDF : public IDocumentView {
public:
    explicit CPDF(ConverterTools tools) : tools_(std::move(tools)) {}
    platform::Status Convert(const std::string& path, std::string& text) override;

private:
    ConverterTools tools_;
};

// The resolution the first page is rendered at, in dots per inch: an A4
// page becomes 794 x 1123 pixels, about the size it has on a screen.
inline constexpr int kPdfResolution = 96;

}  // namespace korvane::preview
