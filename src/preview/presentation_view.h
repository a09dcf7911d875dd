#pragma once

#include "preview/document_view.h"

namespace korvane::preview {

// PowerPoint-family documents: the text frames of the first 20 slides, one
// line each. Office Open XML and OpenDocument files are read by
// korvane-document-text; a legacy binary presentation is first turned
// into Office Open XML by LibreOffice (in a private profile of its own),
// both steps within one time limit.
class CPPT : public IDocumentView {
public:
    explicit CPPT(ConverterTools tools) : tools_(std::move(tools)) {}
    platform::Status Convert(const std::string& path, std::string& text) override;

private:
    ConverterTools tools_;
};

// A local path as a file:// address, with every byte but the unreserved
// ones and "/" percent-encoded.
std::string FileAddress(const std::string& path);

}  // namespace korvane::preview
