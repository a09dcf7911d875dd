/*
 * Turns a preview's extracted contents into what the pane shows. PresentContents chooses by the
 * contents' kind, and for a file PresentFile chooses by the item's lower-cased extension. Audio
 * and video are played from the extracted path, and a document with a converter becomes its text
 * or, for a PDF, a picture. Every other file is drawn as a picture, while contents in memory and
 * failed conversions become a character dump.
 */
#include "app/preview_presentation.h"

#include <array>

#include "app/preview_session.h"
#include "platform/file.h"
#include "platform/text_encoding.h"
#include "preview/character_dump.h"
#include "results/categories.h"

namespace korvane::app {
namespace {

// What the dump of a file whose conversion failed shows at most.
constexpr std::size_t kFileDumpBytes = 8192;

PreviewShown Shown(PreviewShown::Kind kind, std::string path = {}) {
    PreviewShown shown;
    shown.kind = kind;
    shown.path = std::move(path);
    return shown;
}

PreviewShown Text(std::string text) {
    PreviewShown shown = Shown(PreviewShown::Kind::kText);
    shown.text = std::move(text);
    return shown;
}

// The dump of a file's first bytes; an unreadable file dumps as empty.
std::string DumpOfFile(const std::string& path) {
    // The buffer is fixed at kFileDumpBytes, and reading stops at end of file or at the first
    // error, so the dump covers only what was read before that.
    std::array<std::uint8_t, kFileDumpBytes> bytes{};
    std::size_t count = 0;
    platform::File file;
    if (platform::File::OpenForReading(path, file) == platform::kSuccess) {
        while (count < bytes.size()) {
            const platform::IoResult read = file.Read(std::span(bytes).subspan(count));
            if (read.status != platform::kSuccess || read.bytes == 0) break;
            count += read.bytes;
        }
    }
    return preview::CharacterDump(std::span(bytes.data(), count));
}

PreviewShown PresentFile(const FoundItem& item, const std::string& path,
                         const preview::ConverterTools& tools) {
    const std::string extension = platform::AsciiLower(results::ExtensionOf(item.name));
    if (results::InList(extension, results::kAudioExtensions))
        return Shown(PreviewShown::Kind::kAudio, path);
    if (results::InList(extension, results::kVideoExtensions))
        return Shown(PreviewShown::Kind::kVideo, path);
    if (results::InList(extension, results::kPreviewDocumentExtensions)) {
        // A document extension with no converter view falls through to the picture case below.
        if (const auto view = preview::MakeDocumentView(extension, tools)) {
            std::string text;
            if (view->Convert(path, text) != platform::kSuccess) return Text(DumpOfFile(path));
            // For a PDF the converted text is dropped: the picture comes from the tools' path, not
            // from the extracted file.
            if (extension == "pdf")
                return Shown(PreviewShown::Kind::kPicture, preview::PdfPicturePath(tools));
            return Text(std::move(text));
        }
    }
    return Shown(PreviewShown::Kind::kPicture, path);
}

}  // namespace

PreviewShown PresentContents(const FoundItem& item, const PreviewContents& contents,
                             const preview::ConverterTools& tools) {
    switch (contents.kind) {
        case PreviewContents::Kind::kFolder: {
            PreviewShown shown = Shown(PreviewShown::Kind::kMessage);
            shown.messageKey = "MSG0904";
            return shown;
        }
        case PreviewContents::Kind::kFile:
            return PresentFile(item, contents.path, tools);
        case PreviewContents::Kind::kMemory:
            return Text(preview::CharacterDump(contents.bytes));
        // A failed extraction, cancelled ones included, shows nothing.
        case PreviewContents::Kind::kFailed:
            break;
    }
    return Shown(PreviewShown::Kind::kNothing);
}

}  // namespace korvane::app
