/*
 * Renders raw bytes as readable text, one character per byte, broken into lines of 1,024
 * characters.
 */
#include "preview/character_dump.h"

namespace korvane::preview {
namespace {

constexpr std::size_t kDumpLineLength = 1024;

void AppendCharacter(std::string& text, std::uint8_t byte) {
    if (byte == 0) {
        text += '.';
    } else if (byte < 0x80) {
        text += static_cast<char>(byte);
    } else {
        // The Latin-1 character of that code, in UTF-8.
        text += static_cast<char>(0xC0 | (byte >> 6));
        text += static_cast<char>(0x80 | (byte & 0x3F));
    }
}

}  // namespace

std::string CharacterDump(std::span<const std::uint8_t> bytes) {
    std::string text;
    // Each byte gives at most two characters, plus one break per full line and one at the end, so
    // the text never has to grow past this.
    text.reserve(bytes.size() * 2 + bytes.size() / kDumpLineLength + 1);
    for (std::size_t index = 0; index < bytes.size(); ++index) {
        AppendCharacter(text, bytes[index]);
        if ((index + 1) % kDumpLineLength == 0) text += '\n';
    }
    if ((bytes.size() + 1) % kDumpLineLength != 0) text += '\n';
    return text;
}

}  // namespace korvane::preview
