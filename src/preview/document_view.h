#pragma once

#include <chrono>
#include <memory>
#include <string>
#include <string_view>

#include "platform/errors.h"

namespace korvane::preview {

// Turns one extracted document or archive into what its preview shows. A
// converter reads the file in an outside program of its own, ended when it
// overruns the time limit, so that a hostile document can neither hang nor
// crash the program. Texts are UTF-8; a non-zero result means nothing could
// be shown and the preview falls back to the file's first bytes.
class IDocumentView {
public:
    virtual ~IDocumentView() = default;
    virtual platform::Status Convert(const std::string& path, std::string& text) = 0;
};

// Longest a conversion may take before its program is ended.
inline constexpr std::chrono::milliseconds kConversionTimeLimit{6100};

// The outside programs the converters run, and where they put what they
// make. A program is a path or a name looked for on the PATH.
struct ConverterTools {
    // Reads Office Open XML, OpenDocument and CSV files
    // (korvane-document-text, beside the program).
    std::string documentText;
    std::string catdoc;    // legacy Word documents, RTF and plain text
    std::string xls2csv;   // legacy Excel workbooks
    std::string office;    // LibreOffice (soffice.bin): legacy PowerPoint presentations
    std::string pdftoppm;  // renders a PDF's first page
    std::string sevenZip;  // lists archives
    // A private folder (ending in "/"): the PDF's picture "tmp.jpg" goes
    // there, and LibreOffice keeps its own profile and its copies there.
    std::string workFolder;
    std::chrono::milliseconds timeLimit = kConversionTimeLimit;
};

// The installed programs: korvane-document-text from programFolder (ending
// in "/"), the others Debian's; workFolder as above.
ConverterTools InstalledConverterTools(const std::string& programFolder,
                                       const std::string& workFolder);

// Where the PDF converter puts the picture of the first page:
// workFolder + "tmp.jpg".
std::string PdfPicturePath(const ConverterTools& tools);

// The converter for a file's extension (lower-cased, without its dot), or
// none: Word-family, PowerPoint-family, Excel-family, PDF, then archives.
std::unique_ptr<IDocumentView> MakeDocumentView(std::string_view extension,
                                                const ConverterTools& tools);

}  // namespace korvane::preview
