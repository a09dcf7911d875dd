/*
 * Maps file names and type texts to recovery categories and skin icons, using the header's
 * extension lists matched through platform::InExtensionList.
 */
#include "results/categories.h"

#include "platform/extension_list.h"
#include "platform/text_encoding.h"

namespace korvane::results {

const std::string& KnownExtensionsText() {
    // The text is built once, on the first call; a function-local static is initialised only once,
    // even under concurrent calls.
    static const std::string text = [] {
        std::string joined(kPhotoExtensions);
        for (const std::string_view list :
             {kAudioExtensions, kDocumentExtensions, kVideoExtensions, kArchiveExtensions}) {
            joined.append("|").append(list);
        }
        return joined;
    }();
    return text;
}

std::string ExtensionOf(std::string_view name) {
    // Only the last dot counts: "a.tar.gz" gives "gz", while "README" and "name." give an empty
    // string.
    const std::size_t dot = name.rfind('.');
    return dot == std::string_view::npos ? std::string() : std::string(name.substr(dot + 1));
}

bool InList(std::string_view extension, std::string_view list) {
    return platform::InExtensionList(extension, list);
}

std::string_view CategoryOf(std::string_view name) {
    const std::string extension = ExtensionOf(name);
    // A name without an extension is always "others".
    if (extension.empty()) return kCategoryOthers;
    struct Candidate {
        std::string_view list;
        std::string_view category;
    };
    for (const Candidate& candidate : {Candidate{kPhotoExtensions, kCategoryPhoto},
                                       Candidate{kAudioExtensions, kCategoryAudio},
                                       Candidate{kVideoExtensions, kCategoryVideo},
                                       Candidate{kDocumentExtensions, kCategoryDocument},
                                       Candidate{kArchiveExtensions, kCategoryArchive}}) {
        // The first list holding the extension wins, so "rm", which is in both audio and video, is
        // audio.
        if (InList(extension, candidate.list)) return candidate.category;
    }
    return kCategoryOthers;
}

std::string IconFor(std::string_view typeText, std::uint32_t state) {
    const std::string type = platform::AsciiLower(typeText);
    // State 0 picks the _error variant: "JPG" with state 0 gives "FileIcon/image_error.png".
    const bool plausible = state != 0;
    const auto icon = [&](std::string_view base) {
        return std::string("FileIcon/").append(base).append(plausible ? ".png" : "_error.png");
    };
    // Folders have no error variant and ignore the state.
    if (type == "folder") return "FileIcon/folder.png";
    if (type == "exe") return icon("exe");
    if (InList(type, kPhotoExtensions)) return icon("image");
    if (InList(type, kAudioExtensions)) return icon("music");
    if (InList(type, kDocumentExtensions)) return icon("doc");
    if (InList(type, kVideoExtensions)) return icon("video");
    if (InList(type, kArchiveExtensions)) return icon("zip");
    return icon("default");
}

}  // namespace korvane::results
