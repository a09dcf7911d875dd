#pragma once

#include <string>
#include <string_view>

#include "platform/errors.h"

namespace korvane::platform {

// Path pieces as the windows show them. Both separators are accepted; the
// results use "/".
std::string DirectoryPart(std::string_view path);  // up to and including the last "/"
std::string FileNamePart(std::string_view path);   // after the last "/"
std::string ExtensionPart(std::string_view path);  // after the last ".", or empty
std::string Append(std::string_view text, std::string_view suffix);

// The extension of a found item's name: 87 when the name has no ".".
Status NarrowExtension(std::string_view name, std::string& extension);

// A found item's name made safe to use as one file name inside a chosen
// folder: names come from the scanned media and are untrusted. "/", "\\",
// NUL and control characters (C0, DEL, and C1 as UTF-8) become "_"; an
// empty name, "." and ".." become "_"; a name longer than 255 bytes is cut
// at a character boundary, keeping its extension where that is short
// enough.
std::string SafeFileName(std::string_view name);

}  // namespace korvane::platform
