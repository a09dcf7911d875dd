/*
 * Chooses the converter class for a file extension and fills in the paths of the outside programs
 * the converters run.
 */
#include "preview/document_view.h"

#include "platform/extension_list.h"
#include "preview/archive_view.h"
#include "preview/excel_view.h"
#include "preview/pdf_view.h"
#include "preview/presentation_view.h"
#include "preview/word_view.h"

namespace korvane::preview {
namespace {

// A docx or a jar is a zip archive too, but no extension appears in two lists: docx reaches only
// the Word converter and jar only the archive lister.
constexpr std::string_view kWordExtensions = "*.doc|*.dot|*.docx|*.dotx|*.docm|*.dotm|*.rtf|*.odt";
constexpr std::string_view kPresentationExtensions =
    "*.ppt|*.pptx|*.pptm|*.pps|*.ppsx|*.ppsm|*.odp";
constexpr std::string_view kExcelExtensions =
    "*.xls|*.xlsx|*.xlsm|*.csv|*.odc|*.vsd|*.vsdm|*.vsdx|*.pub|*.mpp|*.ics|*.vcf|*.msg";
constexpr std::string_view kArchiveExtensions =
    "*.zip|*.rar|*.gzip|*.tar|*.7z|*.cab|*.arj|*.lzh|*.ace|*.gz|*.uue|*.bz2|*.jar|*.iso";

}  // namespace

ConverterTools InstalledConverterTools(const std::string& programFolder,
                                       const std::string& workFolder) {
    // programFolder is joined without a separator, so it must end in "/". timeLimit keeps its
    // default, kConversionTimeLimit.
    return ConverterTools{
        .documentText = programFolder + "korvane-document-text",
        .catdoc = "/usr/bin/catdoc",
        .xls2csv = "/usr/bin/xls2csv",
        .office = "/usr/lib/libreoffice/program/soffice.bin",
        .pdftoppm = "/usr/bin/pdftoppm",
        .sevenZip = "/usr/bin/7z",
        .workFolder = workFolder,
    };
}

// The name is fixed, so each PDF conversion replaces the previous picture.
std::string PdfPicturePath(const ConverterTools& tools) { return tools.workFolder + "tmp.jpg"; }

std::unique_ptr<IDocumentView> MakeDocumentView(std::string_view extension,
                                                const ConverterTools& tools) {
    if (platform::InExtensionList(extension, kWordExtensions))
        return std::make_unique<CWord>(tools);
    if (platform::InExtensionList(extension, kPresentationExtensions))
        return std::make_unique<CPPT>(tools);
    if (platform::InExtensionList(extension, kExcelExtensions))
        return std::make_unique<CExcel>(tools);
    if (platform::InExtensionList(extension, "*.pdf")) return std::make_unique<CPDF>(tools);
    if (platform::InExtensionList(extension, kArchiveExtensions))
        return std::make_unique<CZIP>(tools);
    // Extensions in no list, such as "txt", get no converter.
    return nullptr;
}

}  // namespace korvane::preview
