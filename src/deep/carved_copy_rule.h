#pragma once

#include <cstdint>
#include <string_view>

namespace korvane::deep {

// A file the file system lists and a carved file that starts at the sector
// where the listed file's data starts. Extensions in lower case.
struct SameStart {
    std::string_view listedExtension;
    std::uint64_t listedSize = 0;
    std::string_view carvedExtension;
    std::uint64_t carvedSize = 0;
};

// Whether the carved file is a second copy of the listed file's data rather
// than another file whose data now lies there (the clusters were used
// again). A copy is of the listed file's size, whatever either name says
// (a file named with an extension of its own, a document carved as the zip
// it is), or of a type the listed file's data can be carved as: its own
// under another extension (jpg for jpeg, a Word document recognised as a
// spreadsheet), its container (zip for OpenDocument, Java and e-book
// files, a compound document for Outlook messages and installer packages)
// or the format it is built on (TIFF for camera raw pictures, JPEG for a
// camera's THM preview, the ISO media family for m4a and m4v).
bool IsCarvedCopyOf(const SameStart& files);

}  // namespace korvane::deep
