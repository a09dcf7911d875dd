#pragma once

#include <string>

namespace korvane::preview {

// What a document file is by its first bytes, whatever its name says: the
// readers are chosen by this, since a ".doc" may well be RTF or a zipped
// Office Open XML file.
enum class DocumentFormat {
    kZip,       // Office Open XML or OpenDocument
    kCompound,  // the legacy binary Office formats (compound document)
    kRtf,
    kOther,  // anything else: plain text at best
};

DocumentFormat FormatOfFile(const std::string& path);

}  // namespace korvane::preview
