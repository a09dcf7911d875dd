/*
 * Splits slash- or backslash-separated paths into folder, name and extension, and turns untrusted
 * names into one file name; each function works on its own copy of the text.
 */
#include "platform/paths.h"

#include <algorithm>

#include "platform/text_encoding.h"

namespace korvane::platform {
namespace {

std::string WithForwardSlashes(std::string_view path) {
    std::string out(path);
    std::replace(out.begin(), out.end(), '\\', '/');
    return out;
}

}  // namespace

std::string DirectoryPart(std::string_view path) {
    std::string normal = WithForwardSlashes(path);
    const std::size_t slash = normal.rfind('/');
    // Keeps the trailing slash: "a\b\c.txt" gives "a/b/"; a path with no slash comes back whole.
    if (slash != std::string::npos) normal.resize(slash + 1);
    return normal;
}

std::string FileNamePart(std::string_view path) {
    const std::string normal = WithForwardSlashes(path);
    const std::size_t slash = normal.rfind('/');
    return slash == std::string::npos ? normal : normal.substr(slash + 1);
}

std::string ExtensionPart(std::string_view path) {
    const std::size_t dot = path.rfind('.');
    return dot == std::string_view::npos ? std::string() : std::string(path.substr(dot + 1));
}

std::string Append(std::string_view text, std::string_view suffix) {
    std::string out(text);
    out.append(suffix);
    return out;
}

Status NarrowExtension(std::string_view name, std::string& extension) {
    const std::size_t dot = name.rfind('.');
    // A name without "." leaves extension untouched and reports kErrorInvalidParameter.
    if (dot == std::string_view::npos) return kErrorInvalidParameter;
    extension.assign(name.substr(dot + 1));
    return kSuccess;
}

std::string SafeFileName(std::string_view name) {
    constexpr std::size_t kMaximumBytes = 255;
    std::string safe;
    safe.reserve(name.size());
    for (std::size_t i = 0; i < name.size(); ++i) {
        const auto byte = static_cast<unsigned char>(name[i]);
        // A C1 control is the two bytes C2 80 to C2 9F in UTF-8.
        const bool c1 = byte == 0xC2 && i + 1 < name.size() &&
                        static_cast<unsigned char>(name[i + 1]) < 0xA0 &&
                        static_cast<unsigned char>(name[i + 1]) >= 0x80;
        // The second byte of a C1 pair is skipped, so both bytes become a single "_".
        if (c1) ++i;
        const bool control = byte < 0x20 || byte == 0x7F || c1;
        safe += control || name[i] == '/' || name[i] == '\\' ? '_' : name[i];
    }
    if (safe.empty() || safe == "." || safe == "..") return "_";
    if (safe.size() <= kMaximumBytes) return safe;
    const std::size_t dot = safe.rfind('.');
    // The extension, dot included, is kept only when it is 16 bytes or shorter: a 300-byte
    // "x…x.jpg" becomes 251 bytes of name plus ".jpg", 255 in all.
    const std::string extension =
        dot != std::string::npos && safe.size() - dot <= 16 ? safe.substr(dot) : std::string();
    return std::string(TruncateUtf8(safe, kMaximumBytes - extension.size())) + extension;
}

}  // namespace korvane::platform
