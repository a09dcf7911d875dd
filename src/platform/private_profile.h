#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/errors.h"

namespace korvane::platform {

// INI files ("private profiles") read and written with the rules the
// language files and config.ini were made for:
// - "[name]" starts a section; lines before the first section belong to none;
// - an entry is "key=value", split at the first "="; spaces and tabs around
//   key and value do not count; a line without "=" is an entry with a key only;
// - lines starting with ";" are comments, blank lines are skipped;
// - section and key names compare without regard to ASCII case, and the
//   first section or entry of a name is the one that answers;
// - the text is UTF-8 (a byte-order mark is skipped); a file saved as
//   UTF-16LE with its byte-order mark is read too.
// A missing or unreadable file reads as an empty one.

// The value of the key, without one pair of enclosing quotes ("..." or
// '...'); defaultValue when the file, section or key is missing.
std::string GetProfileString(const std::string& path, std::string_view section,
                             std::string_view key, std::string_view defaultValue);

// The entries of the first section of that name, in file order, each as
// "key=value" (or the bare key), comments and blank lines left out.
std::vector<std::string> GetProfileSection(const std::string& path, std::string_view section);

// The names of all sections in file order (a repeated name appears again).
std::vector<std::string> GetProfileSectionNames(const std::string& path);

// Sets the key's value in the section, adding the entry at the end of the
// section or the section at the end of the file when missing, and creating
// the file when it does not exist. Everything else in the file, comments
// included, stays as it was. The file is replaced in one step, so a reader
// never sees it half written.
Status WriteProfileString(const std::string& path, std::string_view section,
                          std::string_view key, std::string_view value);

}  // namespace korvane::platform
