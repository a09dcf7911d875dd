#include "platform/paths.h"

#include <algorithm>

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
    if (dot == std::string_view::npos) return kErrorInvalidParameter;
    extension.assign(name.substr(dot + 1));
    return kSuccess;
}

}  // namespace korvane::platform
