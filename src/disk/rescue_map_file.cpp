/*
 * Converts a RescueMap to and from ddrescue-style mapfile text and stores it beside an image.
 * FormatRescueMap writes a header, an optional source-offset note, the status line and one
 * hexadecimal line per block. ParseRescueMap reads the first non-comment line as the status and
 * every later one as a block that must follow the one before, then builds the map through
 * RescueMap::FromBlocks. SaveRescueMap writes the text under path plus ".new", syncs it and
 * renames it into place. LoadRescueMap reads the whole file, up to a 64 MiB cap, before parsing
 * it.
 */
#include "disk/rescue_map_file.h"

#include <cerrno>
#include <cinttypes>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <span>
#include <vector>

#include "platform/file.h"

namespace korvane::disk {
namespace {

std::string Hex(std::uint64_t value) {
    char text[24];
    // At least eight uppercase hex digits follow 0x: 4096 becomes 0x00001000. The largest value,
    // 0x plus 16 digits plus the terminator, fits in 24 characters.
    std::snprintf(text, sizeof text, "0x%08" PRIX64, value);
    return text;
}

// Whitespace-separated words of one line.
std::vector<std::string_view> Words(std::string_view line) {
    std::vector<std::string_view> words;
    std::size_t at = 0;
    // Alternates between skipping separators and taking a word. '\r' counts as a separator, so
    // lines ending in CRLF read the same as bare LF lines.
    while (at < line.size()) {
        while (at < line.size() && (line[at] == ' ' || line[at] == '\t' || line[at] == '\r')) ++at;
        const std::size_t start = at;
        while (at < line.size() && line[at] != ' ' && line[at] != '\t' && line[at] != '\r') ++at;
        if (at > start) words.push_back(line.substr(start, at - start));
    }
    return words;
}

std::optional<std::uint64_t> Number(std::string_view word) {
    // Signs are refused up front, because strtoull would accept "-1" and wrap it to the largest
    // value. Words longer than 40 characters are refused as well.
    if (word.empty() || word.size() > 40 || word[0] == '-' || word[0] == '+') return std::nullopt;
    const std::string text(word);
    char* end = nullptr;
    errno = 0;
    // Base 0 reads a 0x prefix as hexadecimal and a leading 0 as octal, so "010" is 8. Overflow
    // sets errno, and trailing characters leave end short; both are refused.
    const unsigned long long value = std::strtoull(text.c_str(), &end, 0);
    if (errno != 0 || end != text.c_str() + text.size()) return std::nullopt;
    return value;
}

// A comment to ddrescue, read back by this program.
constexpr std::string_view kSourceOffsetNote = "# source offset: ";

bool IsBlockState(char c) { return c == '?' || c == '*' || c == '/' || c == '-' || c == '+'; }

// The status line also accepts 'F' and 'G' besides the five block states; ParseRescueMap stores
// either as kCopying.
bool IsPhase(char c) { return IsBlockState(c) || c == 'F' || c == 'G'; }

}  // namespace

std::string FormatRescueMap(const RescueMap& map) {
    std::string text = std::string(
        "# Rescue map of korvane-cli image (GNU ddrescue mapfile format)\n"
        "# current_pos  current_status  current_pass\n");
    // The note goes right after the first header line, before the column header. The parser finds
    // it by its prefix on whatever line it stands.
    if (map.sourceOffset) {
        text.insert(text.find('\n') + 1,
                    std::string(kSourceOffsetNote) + Hex(*map.sourceOffset) + "\n");
    }
    text += Hex(map.currentPosition) + "     " + static_cast<char>(map.phase) + "               " +
            std::to_string(map.pass) + "\n";
    text += "#      pos        size  status\n";
    for (const MapBlock& block : map.Blocks()) {
        text += Hex(block.position) + "  " + Hex(block.size) + "  " +
                static_cast<char>(block.state) + "\n";
    }
    return text;
}

std::optional<RescueMap> ParseRescueMap(std::string_view text, std::string& error) {
    std::vector<MapBlock> blocks;
    std::optional<std::uint64_t> sourceOffset;
    bool haveStatus = false;
    std::uint64_t currentPosition = 0;
    RescuePhase phase = RescuePhase::kCopying;
    int pass = 1;
    std::size_t lineNumber = 0;
    for (std::size_t start = 0; start < text.size();) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        const std::string_view line = text.substr(start, end - start);
        start = end + 1;
        ++lineNumber;
        // The note is a comment line, so it has to be read here, before comments are skipped
        // below. A later note replaces an earlier one, and a note whose number does not parse
        // clears sourceOffset.
        if (line.starts_with(kSourceOffsetNote)) {
            const std::vector<std::string_view> note = Words(line.substr(kSourceOffsetNote.size()));
            if (!note.empty()) sourceOffset = Number(note.front());
        }
        const std::vector<std::string_view> words = Words(line);
        // Only a first word beginning with '#' makes a comment, so a '#' later in a line is part
        // of a word and fails the checks below.
        if (words.empty() || words[0][0] == '#') continue;
        const auto fail = [&](const std::string& why) {
            error = "line " + std::to_string(lineNumber) + ": " + why;
            return std::nullopt;
        };
        // The first line that is not a comment is the status line: a position, a one-character
        // phase and an optional pass. The pass is 1 when absent and is refused above INT_MAX
        // because it is stored in an int.
        if (!haveStatus) {
            const std::optional<std::uint64_t> position = Number(words[0]);
            if (!position || words.size() < 2 || words.size() > 3 || words[1].size() != 1 ||
                !IsPhase(words[1][0])) {
                return fail("expected the current position and status");
            }
            std::optional<std::uint64_t> passNumber = std::uint64_t{1};
            if (words.size() == 3) passNumber = Number(words[2]);
            if (!passNumber || *passNumber < 1 || *passNumber > INT_MAX)
                return fail("bad pass number");
            currentPosition = *position;
            phase = IsBlockState(words[1][0]) ? static_cast<RescuePhase>(words[1][0])
                                              : RescuePhase::kCopying;
            pass = static_cast<int>(*passNumber);
            haveStatus = true;
            continue;
        }
        if (words.size() != 3 || words[2].size() != 1 || !IsBlockState(words[2][0])) {
            return fail("expected position, size and status");
        }
        const std::optional<std::uint64_t> position = Number(words[0]);
        const std::optional<std::uint64_t> size = Number(words[1]);
        if (!position || !size || *size == 0) return fail("bad position or size");
        // Each block must start where the last one ended, and the first at 0. A gap or overlap
        // fails, as does a zero size, because FromBlocks only adds sizes and would otherwise
        // record a wrong layout.
        const std::uint64_t expected = blocks.empty() ? 0 : blocks.back().End();
        if (*position != expected) return fail("blocks must follow one another from 0");
        // Checked so that End() cannot wrap: position 0xFFFFFFFFFFFFFF00 with size 0x200 fails.
        if (*size > UINT64_MAX - *position) return fail("block past the end of 64-bit positions");
        blocks.push_back({*position, *size, static_cast<BlockState>(words[2][0])});
    }
    // A text of only comments has no status line and is refused, while a status line with no
    // blocks gives an empty map of length 0.
    if (!haveStatus) {
        error = "no current position";
        return std::nullopt;
    }
    // FromBlocks joins adjacent lines of the same state, so a file with two consecutive '+' lines
    // loads as one block.
    RescueMap map = RescueMap::FromBlocks(std::move(blocks));
    map.currentPosition = currentPosition;
    map.phase = phase;
    map.pass = pass;
    map.sourceOffset = sourceOffset;
    return map;
}

std::string MapPathFor(const std::string& imagePath) { return imagePath + ".map"; }

Status SaveRescueMap(const RescueMap& map, const std::string& path) {
    const std::string temporary = path + ".new";
    platform::File file;
    if (const Status status = platform::File::CreateForWriting(temporary, file);
        status != platform::kSuccess) {
        return status;
    }
    const std::string text = FormatRescueMap(map);
    const auto bytes = std::as_bytes(std::span(text));
    Status status =
        file.WriteAll(std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()));
    // The sync comes before the rename so that the renamed file already holds the data.
    if (status == platform::kSuccess) status = file.Sync();
    file.Close();
    // The file is closed before the rename. On any failure the temporary is removed and whatever
    // stands at path is left untouched.
    if (status == platform::kSuccess && std::rename(temporary.c_str(), path.c_str()) != 0) {
        status = platform::LastErrorStatus();
    }
    if (status != platform::kSuccess) std::remove(temporary.c_str());
    return status;
}

Status LoadRescueMap(const std::string& path, RescueMap& map, std::string& error) {
    platform::File file;
    if (const Status status = platform::File::OpenForReading(path, file);
        status != platform::kSuccess) {
        return status;
    }
    std::string text;
    // Reads in 64 KiB pieces. Once the text passes 64 MiB (64u << 20), the load stops with
    // kErrorDiskCorrupt instead of growing further.
    std::vector<std::uint8_t> buffer(65536);
    for (;;) {
        const platform::IoResult result = file.Read(buffer);
        if (result.status != platform::kSuccess) return result.status;
        if (result.bytes == 0) break;
        text.append(reinterpret_cast<const char*>(buffer.data()), result.bytes);
        if (text.size() > (64u << 20)) {
            error = "the map is larger than any map of a rescue";
            return platform::kErrorDiskCorrupt;
        }
    }
    std::optional<RescueMap> parsed = ParseRescueMap(text, error);
    // The reason is already in error. map is assigned only on success, so a failed load leaves the
    // caller's map as it was.
    if (!parsed) return platform::kErrorDiskCorrupt;
    map = std::move(*parsed);
    return platform::kSuccess;
}

}  // namespace korvane::disk
