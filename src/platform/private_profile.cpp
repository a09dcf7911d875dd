/*
 * Reads and rewrites INI text files by loading the whole file into lines on every call:
 * ReadProfile decodes it, FindSection picks the line range of a section, and the lookups match
 * keys within that range. Writing edits that line list in memory, joins it again with the line
 * ending found on the first line, and replaces the file through a temporary one. No state is kept
 * between calls, so each call sees the file as it is on disk.
 */
#include "platform/private_profile.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <optional>
#include <sstream>

#include "platform/text_encoding.h"

namespace korvane::platform {
namespace {

struct ProfileText {
    std::vector<std::string> lines;
    // Set from the first line only: when it ends in "\r", every line is written back with "\r\n".
    bool crlf = false;
};

std::string_view Trim(std::string_view text) {
    const auto blank = [](char character) { return character == ' ' || character == '\t'; };
    while (!text.empty() && blank(text.front())) text.remove_prefix(1);
    while (!text.empty() && blank(text.back())) text.remove_suffix(1);
    return text;
}

bool SameName(std::string_view left, std::string_view right) {
    return AsciiLower(left) == AsciiLower(right);
}

std::string DecodeFileText(const std::string& bytes) {
    if (bytes.size() >= 2 && static_cast<unsigned char>(bytes[0]) == 0xFF &&
        static_cast<unsigned char>(bytes[1]) == 0xFE) {
        const auto* units = reinterpret_cast<const std::uint8_t*>(bytes.data()) + 2;
        // Two bytes make one UTF-16 unit, so an odd last byte is dropped.
        return Utf16LeToUtf8(units, (bytes.size() - 2) / 2);
    }
    if (bytes.rfind("\xEF\xBB\xBF", 0) == 0) return bytes.substr(3);
    return bytes;
}

ProfileText ReadProfile(const std::string& path) {
    ProfileText profile;
    std::ifstream file(path, std::ios::binary);
    // A file that cannot be opened gives no lines and crlf false, the same as an empty file.
    if (!file) return profile;
    std::ostringstream contents;
    contents << file.rdbuf();
    std::istringstream text(DecodeFileText(contents.str()));
    std::string line;
    bool first = true;
    while (std::getline(text, line)) {
        // getline splits at "\n" only, so the "\r" of a CRLF file is taken off here; a last line
        // without any line ending is still read.
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
            if (first) profile.crlf = true;
        }
        first = false;
        profile.lines.push_back(line);
    }
    return profile;
}

// The section name of a header line, or nothing for any other line.
std::optional<std::string_view> SectionHeader(std::string_view line) {
    line = Trim(line);
    if (line.empty() || line.front() != '[') return std::nullopt;
    line.remove_prefix(1);
    // A header without "]" takes the rest of the line as its name.
    if (const auto close = line.find(']'); close != std::string_view::npos) {
        line = line.substr(0, close);
    }
    return Trim(line);
}

bool IsEntry(std::string_view line) {
    line = Trim(line);
    return !line.empty() && line.front() != ';';
}

std::string_view EntryKey(std::string_view line) {
    // Without "=", find gives npos and the whole trimmed line is the key.
    return Trim(Trim(line).substr(0, Trim(line).find('=')));
}

// The line range [begin, end) of the first section of that name's entries.
std::optional<std::pair<std::size_t, std::size_t>> FindSection(const ProfileText& profile,
                                                               std::string_view section) {
    for (std::size_t index = 0; index < profile.lines.size(); ++index) {
        const auto header = SectionHeader(profile.lines[index]);
        if (!header || !SameName(*header, section)) continue;
        std::size_t end = index + 1;
        while (end < profile.lines.size() && !SectionHeader(profile.lines[end])) ++end;
        return std::make_pair(index + 1, end);
    }
    return std::nullopt;
}

Status WriteWholeText(const std::string& path, const std::string& text) {
    // Written beside the target and renamed over it, so that the file is
    // either the old or the new one even when the program stops half-way.
    const std::string temporary = path + ".tmp";
    // The temporary file is created or truncated with mode 0644; on a failed write or rename it is
    // removed again so no ".tmp" is left behind.
    const int descriptor = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (descriptor < 0) return LastErrorStatus();
    std::size_t written = 0;
    while (written < text.size()) {
        const ssize_t count = ::write(descriptor, text.data() + written, text.size() - written);
        if (count < 0) {
            const Status status = LastErrorStatus();
            ::close(descriptor);
            ::unlink(temporary.c_str());
            return status;
        }
        written += static_cast<std::size_t>(count);
    }
    // fsync before the rename makes the new contents reach the disk before the name points to
    // them.
    if (::fsync(descriptor) != 0 || ::close(descriptor) != 0) {
        const Status status = LastErrorStatus();
        ::unlink(temporary.c_str());
        return status;
    }
    if (std::rename(temporary.c_str(), path.c_str()) != 0) {
        const Status status = LastErrorStatus();
        ::unlink(temporary.c_str());
        return status;
    }
    return kSuccess;
}

}  // namespace

std::string GetProfileString(const std::string& path, std::string_view section,
                             std::string_view key, std::string_view defaultValue) {
    const ProfileText profile = ReadProfile(path);
    const auto range = FindSection(profile, section);
    if (!range) return std::string(defaultValue);
    for (std::size_t index = range->first; index < range->second; ++index) {
        const std::string_view line = profile.lines[index];
        const auto equals = line.find('=');
        if (!IsEntry(line) || equals == std::string_view::npos || !SameName(EntryKey(line), key)) {
            continue;
        }
        std::string_view value = Trim(line.substr(equals + 1));
        // Only a matching pair is removed: "'x'" gives x, while "'x"" keeps both quotes.
        if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
            value.back() == value.front()) {
            value = value.substr(1, value.size() - 2);
        }
        return std::string(value);
    }
    return std::string(defaultValue);
}

std::vector<std::string> GetProfileSection(const std::string& path, std::string_view section) {
    const ProfileText profile = ReadProfile(path);
    std::vector<std::string> entries;
    const auto range = FindSection(profile, section);
    if (!range) return entries;
    for (std::size_t index = range->first; index < range->second; ++index) {
        const std::string_view line = profile.lines[index];
        if (!IsEntry(line)) continue;
        const auto equals = line.find('=');
        if (equals == std::string_view::npos) {
            // A key-only line is returned as its trimmed text, with no "=".
            entries.emplace_back(Trim(line));
        } else {
            entries.push_back(std::string(EntryKey(line)) + "=" +
                              std::string(Trim(line.substr(equals + 1))));
        }
    }
    return entries;
}

std::vector<std::string> GetProfileSectionNames(const std::string& path) {
    std::vector<std::string> names;
    for (const std::string& line : ReadProfile(path).lines) {
        if (const auto header = SectionHeader(line)) names.emplace_back(*header);
    }
    return names;
}

Status WriteProfileString(const std::string& path, std::string_view section,
                          std::string_view key, std::string_view value) {
    ProfileText profile = ReadProfile(path);
    // The value is stored as given; no quotes are added, so a value that itself starts and ends
    // with the same quote loses them when read back.
    const std::string entry = std::string(key) + "=" + std::string(value);
    if (const auto range = FindSection(profile, section)) {
        // insertAt follows the last entry line, so a new entry lands after it and before trailing
        // comments or blank lines; a section with no entries gets it right after the header.
        std::size_t insertAt = range->first;
        bool replaced = false;
        for (std::size_t index = range->first; index < range->second; ++index) {
            const std::string_view line = profile.lines[index];
            if (!IsEntry(line)) continue;
            // A key-only line of the same name has no "=", so it is not replaced; the new entry is
            // inserted after it instead.
            if (line.find('=') != std::string_view::npos && SameName(EntryKey(line), key)) {
                profile.lines[index] = entry;
                replaced = true;
                break;
            }
            insertAt = index + 1;
        }
        if (!replaced) {
            profile.lines.insert(profile.lines.begin() + static_cast<std::ptrdiff_t>(insertAt), entry);
        }
    } else {
        // A blank line separates the new section from text that ends in a non-blank line.
        if (!profile.lines.empty() && !Trim(profile.lines.back()).empty()) profile.lines.emplace_back();
        profile.lines.push_back("[" + std::string(section) + "]");
        profile.lines.push_back(entry);
    }
    std::string text;
    const char* newline = profile.crlf ? "\r\n" : "\n";
    // Every line, the last included, gets a line ending.
    for (const std::string& line : profile.lines) text += line + newline;
    return WriteWholeText(path, text);
}

}  // namespace korvane::platform
