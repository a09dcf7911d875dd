#pragma once

#include <string>

#include "preview/office_zip.h"

namespace korvane::preview {

// The text of a word-processing document (Office Open XML or OpenDocument
// text): each paragraph ends in a line break, tabs and line breaks inside
// it are kept. False when the document holds no body it can read.
bool WordText(const OfficeZip& document, std::string& text);

}  // namespace korvane::preview
