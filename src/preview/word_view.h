#pragma once

#include "preview/document_view.h"

namespace korvane::preview {

// Word-family documents: the first kWordCharacters characters of the
// document's text. Office Open XML and OpenDocument files are read by
// korvane-document-text, everything else (the legacy binary format, RTF,
// plain text under a document's name) by catdoc.
class CWord : public IDocumentView {
public:
    explicit CWord(ConverterTools tools) : tools_(std::move(tools)) {}
    platform::Status Convert(const std::string& path, std::string& text) override;

private:
    ConverterTools tools_;
};

inline constexpr std::size_t kWordCharacters = 2048;

// The first count characters (code points) of UTF-8 text.
std::string FirstCharacters(const std::string& text, std::size_t count);

}  // namespace korvane::preview
