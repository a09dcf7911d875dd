/*
 * Holds the recogniser table, one row per extension, and two ways of asking its recognisers what a
 * sector begins. Rows of one type may share a recogniser and length rule and differ only in
 * extension. LookupFileType uses a dispatch built once, on first use, from each distinct
 * recogniser's FirstBytes, so it asks only the recognisers that list the sector's first byte or
 * accept any byte. LookupFileTypeInTableOrder asks the recognisers in table order without that
 * filter. Both return the first answer that is neither FT_NONE nor the ignored type, so row order
 * decides which type wins when two recognisers accept a sector.
 */
#include "signatures/recognizer_table.h"

#include <array>
#include <vector>

#include "platform/text_encoding.h"
#include "signatures/archive_formats.h"
#include "signatures/audio_formats.h"
#include "signatures/compound_document.h"
#include "signatures/database_formats.h"
#include "signatures/document_formats.h"
#include "signatures/executable_formats.h"
#include "signatures/font_formats.h"
#include "signatures/format_bytes.h"
#include "signatures/image_formats.h"
#include "signatures/measuring_walk.h"
#include "signatures/transport_stream.h"
#include "signatures/video_formats.h"

namespace korvane::signatures {
namespace {

// Byte caps for the plain walks of formats whose length rule is only a walk.
constexpr std::uint64_t k2GiB = 2 * kGiB;
constexpr std::uint64_t k6GiB = 6 * kGiB;
constexpr std::uint64_t k512MiB = 512 * kMiB;

// Row order matters: the dispatch lists a byte's recognisers in the order of their first rows, and
// FirstRowOfType and FindRowByExtension return the earliest match, so mpeg is FT_MPEG's first row.
// Extensions stay lower case because FindRowByExtension compares them with lowered input.
const std::array kTable = {
    FileTypeEntry{"mpeg", FT_MPEG, &kMpegRecognizer, &MpegLength},
    FileTypeEntry{"mpg", FT_MPEG, &kMpegRecognizer, &MpegLength},
    FileTypeEntry{"vob", FT_MPEG, &kMpegRecognizer, &MpegLength},
    FileTypeEntry{"mp4", FT_MP4, &kMp4Recognizer, &Mp4Length},
    FileTypeEntry{"rmvb", FT_RMVB, &kRealMediaRecognizer, &RealMediaLength},
    FileTypeEntry{"rm", FT_RMVB, &kRealMediaRecognizer, &RealMediaLength},
    FileTypeEntry{"wmv", FT_WMV, &kAsfRecognizer, &AsfLength},
    FileTypeEntry{"asf", FT_WMV, &kAsfRecognizer, &AsfLength},
    FileTypeEntry{"wma", FT_WMV, &kAsfRecognizer, &AsfLength},
    FileTypeEntry{"swf", FT_SWF, &kSwfRecognizer, &SwfLength},
    FileTypeEntry{"avi", FT_AVI, &kAviRecognizer, &RiffLength},
    FileTypeEntry{"flv", FT_FLV, &kFlvRecognizer, &FlvLength},
    FileTypeEntry{"3gp", FT_3GP, &k3gpRecognizer, &QuickTimeLength},
    FileTypeEntry{"mkv", FT_MKV, &kMatroskaRecognizer, &MatroskaLength},
    FileTypeEntry{"ts", FT_TS, &kTransportStreamRecognizer, &TransportStreamLength},
    FileTypeEntry{"mts", FT_MTS, &kTimeCodedStreamRecognizer, &PlainWalkLength<k6GiB>},
    FileTypeEntry{"mxf", FT_MXF, &kMxfRecognizer, &MxfLength},
    FileTypeEntry{"mp3", FT_MP3, &kMp3Recognizer, &Mp3Length},
    FileTypeEntry{"mid", FT_MID, &kMidiRecognizer, &MidiLength},
    FileTypeEntry{"ape", FT_APE, &kApeRecognizer, &ApeLength},
    FileTypeEntry{"wav", FT_WAV, &kWaveRecognizer, &RiffLength},
    FileTypeEntry{"mov", FT_MOV, &kQuickTimeRecognizer, &QuickTimeLength},
    FileTypeEntry{"mp2", FT_MP2, &kMp2Recognizer, &PlainWalkLength<k512MiB>},
    FileTypeEntry{"mmf", FT_MMF, &kMmfRecognizer, &PlainWalkLength<k512MiB>},
    FileTypeEntry{"gif", FT_GIF, &kGifRecognizer, &GifLength},
    FileTypeEntry{"bmp", FT_BMP, &kBmpRecognizer, &BmpLength},
    FileTypeEntry{"dib", FT_BMP, &kBmpRecognizer, &BmpLength},
    FileTypeEntry{"jpg", FT_JPG, &kJpegRecognizer, &JpegLength},
    FileTypeEntry{"jpeg", FT_JPG, &kJpegRecognizer, &JpegLength},
    FileTypeEntry{"jpe", FT_JPG, &kJpegRecognizer, &JpegLength},
    FileTypeEntry{"jfif", FT_JPG, &kJpegRecognizer, &JpegLength},
    FileTypeEntry{"png", FT_PNG, &kPngRecognizer, &PngLength},
    FileTypeEntry{"psd", FT_PSD, &kPsdRecognizer, &PsdLength},
    FileTypeEntry{"tif", FT_TIF, &kTiffRecognizer, &TiffLength},
    FileTypeEntry{"tiff", FT_TIF, &kTiffRecognizer, &TiffLength},
    FileTypeEntry{"ico", FT_ICO, &kIconRecognizer, &IconLength},
    FileTypeEntry{"doc", FT_DOC, &kCompoundDocumentRecognizer, &CompoundDocumentLength},
    FileTypeEntry{"dot", FT_DOC, &kCompoundDocumentRecognizer, &CompoundDocumentLength},
    FileTypeEntry{"wps", FT_DOC, &kCompoundDocumentRecognizer, &CompoundDocumentLength},
    FileTypeEntry{"wpt", FT_DOC, &kCompoundDocumentRecognizer, &CompoundDocumentLength},
    FileTypeEntry{"xls", FT_XLS, &kCompoundDocumentRecognizer, &CompoundDocumentLength},
    FileTypeEntry{"xlt", FT_XLS, &kCompoundDocumentRecognizer, &CompoundDocumentLength},
    FileTypeEntry{"xla", FT_XLS, &kCompoundDocumentRecognizer, &CompoundDocumentLength},
    FileTypeEntry{"et", FT_XLS, &kCompoundDocumentRecognizer, &CompoundDocumentLength},
    FileTypeEntry{"ett", FT_XLS, &kCompoundDocumentRecognizer, &CompoundDocumentLength},
    FileTypeEntry{"ppt", FT_PPT, &kCompoundDocumentRecognizer, &CompoundDocumentLength},
    FileTypeEntry{"pot", FT_PPT, &kCompoundDocumentRecognizer, &CompoundDocumentLength},
    FileTypeEntry{"pps", FT_PPT, &kCompoundDocumentRecognizer, &CompoundDocumentLength},
    FileTypeEntry{"dps", FT_PPT, &kCompoundDocumentRecognizer, &CompoundDocumentLength},
    FileTypeEntry{"dpt", FT_PPT, &kCompoundDocumentRecognizer, &CompoundDocumentLength},
    FileTypeEntry{"ole", FT_OLE, &kCompoundDocumentRecognizer, &CompoundDocumentLength},
    FileTypeEntry{"docx", FT_DOCX, &kOfficeOpenXmlRecognizer, &OfficeOpenXmlLength},
    FileTypeEntry{"docm", FT_DOCX, &kOfficeOpenXmlRecognizer, &OfficeOpenXmlLength},
    FileTypeEntry{"dotm", FT_DOCX, &kOfficeOpenXmlRecognizer, &OfficeOpenXmlLength},
    FileTypeEntry{"dotx", FT_DOCX, &kOfficeOpenXmlRecognizer, &OfficeOpenXmlLength},
    FileTypeEntry{"xlsx", FT_XLSX, &kOfficeOpenXmlRecognizer, &OfficeOpenXmlLength},
    FileTypeEntry{"xlsb", FT_XLSX, &kOfficeOpenXmlRecognizer, &OfficeOpenXmlLength},
    FileTypeEntry{"xlsm", FT_XLSX, &kOfficeOpenXmlRecognizer, &OfficeOpenXmlLength},
    FileTypeEntry{"xlam", FT_XLSX, &kOfficeOpenXmlRecognizer, &OfficeOpenXmlLength},
    FileTypeEntry{"xltx", FT_XLSX, &kOfficeOpenXmlRecognizer, &OfficeOpenXmlLength},
    FileTypeEntry{"xltm", FT_XLSX, &kOfficeOpenXmlRecognizer, &OfficeOpenXmlLength},
    FileTypeEntry{"pptx", FT_PPTX, &kOfficeOpenXmlRecognizer, &OfficeOpenXmlLength},
    FileTypeEntry{"pptm", FT_PPTX, &kOfficeOpenXmlRecognizer, &OfficeOpenXmlLength},
    FileTypeEntry{"potx", FT_PPTX, &kOfficeOpenXmlRecognizer, &OfficeOpenXmlLength},
    FileTypeEntry{"potm", FT_PPTX, &kOfficeOpenXmlRecognizer, &OfficeOpenXmlLength},
    FileTypeEntry{"ppsx", FT_PPTX, &kOfficeOpenXmlRecognizer, &OfficeOpenXmlLength},
    FileTypeEntry{"ppsm", FT_PPTX, &kOfficeOpenXmlRecognizer, &OfficeOpenXmlLength},
    FileTypeEntry{"mso07", FT_MSO07, &kOfficeOpenXmlRecognizer, &OfficeOpenXmlLength},
    FileTypeEntry{"pdf", FT_PDF, &kPdfRecognizer, &PdfLength},
    FileTypeEntry{"gz", FT_GZ, &kGzipRecognizer, &GzipLength},
    FileTypeEntry{"gzip", FT_GZ, &kGzipRecognizer, &GzipLength},
    FileTypeEntry{"7z", FT_7Z, &kSevenZipRecognizer, &SevenZipLength},
    FileTypeEntry{"zip", FT_ZIP, &kZipRecognizer, &ZipLength},
    FileTypeEntry{"rar", FT_RAR, &kRarRecognizer, &RarLength},
    FileTypeEntry{"cab", FT_CAB, &kCabinetRecognizer, &CabinetLength},
    FileTypeEntry{"exe", FT_EXE, &kExecutableRecognizer, nullptr},
    FileTypeEntry{"dll", FT_DLL, &kExecutableRecognizer, nullptr},
    FileTypeEntry{"sys", FT_SYS, &kExecutableRecognizer, nullptr},
    FileTypeEntry{"gho", FT_GHO, &kGhostImageRecognizer, nullptr},
    FileTypeEntry{"db", FT_DB, &kSqliteRecognizer, &SqliteLength},
    FileTypeEntry{"dbx", FT_DBX, &kOutlookExpressRecognizer, &PlainWalkLength<k2GiB>},
    FileTypeEntry{"pst", FT_PST, &kOutlookDataRecognizer, &PlainWalkLength<k2GiB>},
    FileTypeEntry{"fla", FT_FLA, &kFlashAuthoringRecognizer, &PlainWalkLength<k512MiB>},
    FileTypeEntry{"ttf", FT_TTF, &kTrueTypeRecognizer, &TrueTypeLength},
};

// For every first byte, the recognisers that can accept a sector beginning
// with it, in table order, each once.
class FirstByteDispatch {
public:
    // First collects each recogniser pointer once, in order of first appearance. Then, for each of
    // the 256 byte values, it appends the recogniser's function when its FirstBytes lists that
    // byte or sets any. A recogniser listing two bytes lands in two lists, and one with any set
    // lands in all 256, after those of earlier rows.
    FirstByteDispatch() {
        std::vector<const Recognizer*> distinct;
        for (const FileTypeEntry& row : kTable) {
            if (std::find(distinct.begin(), distinct.end(), row.recognizer) == distinct.end()) {
                distinct.push_back(row.recognizer);
            }
        }
        for (const Recognizer* recognizer : distinct) {
            const FirstBytes& first = recognizer->firstBytes;
            for (unsigned byte = 0; byte < 256; ++byte) {
                const bool accepts =
                    first.any || std::find(first.values.begin(), first.values.begin() + first.count,
                                           byte) != first.values.begin() + first.count;
                // Stores the function itself, so a lookup calls it without going back to the
                // Recognizer.
                if (accepts) candidates_[byte].push_back(recognizer->recognize);
            }
        }
    }
    // The list for a byte no recogniser lists is empty, and a lookup then answers FT_NONE.
    const std::vector<RecognizeFunction>& For(std::uint8_t firstByte) const {
        return candidates_[firstByte];
    }

private:
    std::array<std::vector<RecognizeFunction>, 256> candidates_;
};

// Built on the first call as a function-local static, whose initialisation C++ runs once even
// across threads; later calls share it.
const FirstByteDispatch& Dispatch() {
    static const FirstByteDispatch dispatch;
    return dispatch;
}

// A hit of the ignored type is passed over, so the search goes on to later recognisers.
bool Counts(FileTypeId answer, FileTypeId ignoredType) {
    return answer != FT_NONE && answer != ignoredType;
}

}  // namespace

// A view of the static table, valid for the whole run of the program.
std::span<const FileTypeEntry> FileTypeTable() { return kTable; }

FileTypeId LookupFileType(std::span<const std::uint8_t> sector, CarveContext& context,
                          FileTypeId ignoredType) {
    // Every recogniser needs at least four bytes.
    if (sector.size() < 4) return FT_NONE;
    // No file starts with a sector of zeros, which most of an empty disk
    // is: the recognisers of a zero first byte are not asked.
    if (IsZeroFilled(sector)) return FT_NONE;
    // Only recognisers listing this first byte are asked, in table order, and the first answer
    // that counts wins.
    for (const RecognizeFunction recognize : Dispatch().For(sector[0])) {
        const FileTypeId answer = recognize(sector, context);
        if (Counts(answer, ignoredType)) return answer;
    }
    return FT_NONE;
}

// Has neither the first-byte filter nor the size and zero checks of LookupFileType, so a
// recogniser may be handed fewer than four bytes or an all-zero sector here.
FileTypeId LookupFileTypeInTableOrder(std::span<const std::uint8_t> sector, CarveContext& context,
                                      FileTypeId ignoredType) {
    const Recognizer* asked = nullptr;
    for (const FileTypeEntry& row : kTable) {
        // Rows that share a recogniser give the same answer: ask it once.
        if (row.recognizer == asked) continue;
        asked = row.recognizer;
        const FileTypeId answer = row.recognizer->recognize(sector, context);
        if (Counts(answer, ignoredType)) return answer;
    }
    return FT_NONE;
}

// A pointer into the static table, or null when no row has the type; for a type with several rows
// it is the earliest.
const FileTypeEntry* FirstRowOfType(FileTypeId type) {
    for (const FileTypeEntry& row : kTable) {
        if (row.typeId == type) return &row;
    }
    return nullptr;
}

// Lowers the ASCII input before comparing, so "JPG" finds the jpg row. The extension is matched
// without a dot, and null comes back when no row has it.
const FileTypeEntry* FindRowByExtension(std::string_view extension) {
    const std::string lower = platform::AsciiLower(extension);
    for (const FileTypeEntry& row : kTable) {
        if (lower == row.extension) return &row;
    }
    return nullptr;
}

}  // namespace korvane::signatures
