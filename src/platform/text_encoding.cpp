/*
 * Converts between UTF-8, UTF-16 and code page 437. DecodeUtf8 reads one code point and advances
 * by its length, or by a single byte yielding U+FFFD. Utf8ToUtf16, Utf16Length and
 * TruncateUtf16Units all walk the text with it, so they agree on how malformed bytes count. The
 * two UTF-16 readers share one template taking a unit accessor, so native strings and
 * little-endian byte buffers pair surrogates the same way. AppendUtf8 writes the UTF-8 output of
 * both those readers and of the code page conversion.
 */
#include "platform/text_encoding.h"

namespace korvane::platform {
namespace {

constexpr char32_t kReplacement = 0xFFFD;

// For example, U+00E9 becomes 0xC3 0xA9: 0xE9 >> 6 is 3, giving 0xC0|3, and 0xE9 & 0x3F is 0x29,
// giving 0x80|0x29.
void AppendUtf8(std::string& out, char32_t code) {
    if (code < 0x80) {
        out.push_back(static_cast<char>(code));
    } else if (code < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (code >> 6)));
        out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
    } else if (code < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (code >> 12)));
        out.push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (code >> 18)));
        out.push_back(static_cast<char>(0x80 | ((code >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
    }
}

// Decodes one code point at text[position], advancing position. Overlong
// forms, surrogates and truncated sequences give U+FFFD for their first byte.
char32_t DecodeUtf8(std::string_view text, std::size_t& position) {
    const auto byte = [&](std::size_t index) { return static_cast<unsigned char>(text[index]); };
    const unsigned char lead = byte(position);
    if (lead < 0x80) {
        ++position;
        return lead;
    }
    std::size_t length;
    char32_t code;
    char32_t minimum;
    // The lead byte fixes the length and the smallest value that length may encode; a stray
    // continuation byte (10xxxxxx) or a byte of 0xF8 and above falls to the else branch.
    if ((lead & 0xE0) == 0xC0) {
        length = 2, code = lead & 0x1F, minimum = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3, code = lead & 0x0F, minimum = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 4, code = lead & 0x07, minimum = 0x10000;
    } else {
        ++position;
        return kReplacement;
    }
    // A sequence running past the end is rejected whole and only its lead byte is consumed, so the
    // bytes after it are decoded on their own.
    if (position + length > text.size()) {
        ++position;
        return kReplacement;
    }
    for (std::size_t i = 1; i < length; ++i) {
        const unsigned char next = byte(position + i);
        if ((next & 0xC0) != 0x80) {
            ++position;
            return kReplacement;
        }
        code = (code << 6) | (next & 0x3F);
    }
    // 0xC0 0xAF decodes to 0x2F, below the two-byte minimum 0x80, so this overlong form becomes
    // U+FFFD; 0xED 0xA0 0x80 gives the surrogate 0xD800 and is refused too.
    if (code < minimum || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) {
        ++position;
        return kReplacement;
    }
    position += length;
    return code;
}

template <typename UnitAt>
std::string Utf16UnitsToUtf8(std::size_t units, UnitAt unitAt) {
    std::string out;
    // Reserves one byte per unit, the exact size for pure ASCII; longer output grows the string.
    out.reserve(units);
    for (std::size_t i = 0; i < units; ++i) {
        const char16_t unit = unitAt(i);
        if (unit >= 0xD800 && unit <= 0xDBFF && i + 1 < units) {
            const char16_t low = unitAt(i + 1);
            if (low >= 0xDC00 && low <= 0xDFFF) {
                // For 0xD83D 0xDE00, 0x3D << 10 is 0xF400, plus 0x200 and 0x10000 gives U+1F600.
                AppendUtf8(out, 0x10000 + ((char32_t{unit} - 0xD800) << 10) + (low - 0xDC00));
                ++i;
                continue;
            }
        }
        // A high surrogate without a low one after it, a high one in the last unit, or a lone low
        // surrogate all become U+FFFD.
        AppendUtf8(out, (unit >= 0xD800 && unit <= 0xDFFF) ? kReplacement : char32_t{unit});
    }
    return out;
}

// Code page 437, bytes 0x80 to 0xFF.
constexpr char16_t kCp437High[128] = {
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7, 0x00EA, 0x00EB, 0x00E8,
    0x00EF, 0x00EE, 0x00EC, 0x00C4, 0x00C5, 0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2,
    0x00FB, 0x00F9, 0x00FF, 0x00D6, 0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192, 0x00E1,
    0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA, 0x00BA, 0x00BF, 0x2310, 0x00AC, 0x00BD,
    0x00BC, 0x00A1, 0x00AB, 0x00BB, 0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562,
    0x2556, 0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510, 0x2514, 0x2534,
    0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F, 0x255A, 0x2554, 0x2569, 0x2566, 0x2560,
    0x2550, 0x256C, 0x2567, 0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B,
    0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580, 0x03B1, 0x00DF, 0x0393,
    0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4, 0x03A6, 0x0398, 0x03A9, 0x03B4, 0x221E, 0x03C6,
    0x03B5, 0x2229, 0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248, 0x00B0,
    0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0,
};

}  // namespace

std::u16string Utf8ToUtf16(std::string_view text) {
    std::u16string out;
    out.reserve(text.size());
    for (std::size_t position = 0; position < text.size();) {
        const char32_t code = DecodeUtf8(text, position);
        // U+1F600 minus 0x10000 is 0xF600, split into 0xD800 + 0x3D and 0xDC00 + 0x200.
        if (code >= 0x10000) {
            out.push_back(static_cast<char16_t>(0xD800 + ((code - 0x10000) >> 10)));
            out.push_back(static_cast<char16_t>(0xDC00 + ((code - 0x10000) & 0x3FF)));
        } else {
            out.push_back(static_cast<char16_t>(code));
        }
    }
    return out;
}

std::string Utf16ToUtf8(std::u16string_view text) {
    return Utf16UnitsToUtf8(text.size(), [&](std::size_t i) { return text[i]; });
}

std::string Utf16LeToUtf8(const std::uint8_t* bytes, std::size_t units) {
    return Utf16UnitsToUtf8(units, [&](std::size_t i) {
        // Low byte first: the bytes 0x41 0x00 give the unit 0x0041.
        return static_cast<char16_t>(bytes[2 * i] | (bytes[2 * i + 1] << 8));
    });
}

std::size_t Utf16Length(std::string_view text) {
    std::size_t units = 0;
    for (std::size_t position = 0; position < text.size();) {
        // Counts exactly what Utf8ToUtf16 would output, including one unit for each U+FFFD from
        // malformed bytes.
        units += DecodeUtf8(text, position) >= 0x10000 ? 2 : 1;
    }
    return units;
}

std::string_view TruncateUtf8(std::string_view text, std::size_t maxBytes) {
    if (text.size() <= maxBytes) return text;
    std::size_t end = maxBytes;
    // Step back over continuation bytes to the start of the cut character.
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
    return text.substr(0, end);
}

std::string_view TruncateUtf16Units(std::string_view text, std::size_t maxUnits) {
    std::size_t units = 0;
    std::size_t position = 0;
    while (position < text.size()) {
        std::size_t next = position;
        const std::size_t needed = DecodeUtf8(text, next) >= 0x10000 ? 2 : 1;
        // Stops before a character that would exceed the capacity, so a supplementary character
        // needing 2 units is dropped when only 1 remains.
        if (units + needed > maxUnits) break;
        units += needed;
        position = next;
    }
    return text.substr(0, position);
}

std::string Cp437ToUtf8(std::string_view oemText) {
    std::string out;
    out.reserve(oemText.size());
    for (const char character : oemText) {
        const auto byte = static_cast<unsigned char>(character);
        // Bytes below 0x80 pass through as ASCII; the rest index the table from 0.
        AppendUtf8(out, byte < 0x80 ? char32_t{byte} : char32_t{kCp437High[byte - 0x80]});
    }
    return out;
}

std::string AsciiLower(std::string_view text) {
    std::string out(text);
    for (char& character : out) {
        // Non-ASCII bytes, including those of UTF-8 sequences, are left untouched.
        if (character >= 'A' && character <= 'Z') character = static_cast<char>(character - 'A' + 'a');
    }
    return out;
}

}  // namespace korvane::platform
