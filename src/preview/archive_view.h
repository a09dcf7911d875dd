#pragma once

#include <string_view>

#include "preview/document_view.h"

namespace korvane::preview {

// Archives: the listing 7z gives of them, from its first line of dashes on.
class CZIP : public IDocumentView {
public:
    explicit CZIP(ConverterTools tools) : tools_(std::move(tools)) {}
    platform::Status Convert(const std::string& path, std::string& text) override;

private:
    ConverterTools tools_;
};

// The line of dashes 7z puts above the entries of its listing.
inline constexpr std::string_view kListingMarker = "-------------------";

}  // namespace korvane::preview
