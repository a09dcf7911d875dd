#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace korvane::platform {

// Text inside the program is UTF-8. UTF-16LE exists only where a binary
// format stores it (NTFS names, FAT long names, the scan catalogue) and is
// converted at that boundary. Malformed input never fails a conversion: bad
// UTF-8 sequences and unpaired surrogates become U+FFFD.
std::u16string Utf8ToUtf16(std::string_view text);
std::string Utf16ToUtf8(std::u16string_view text);

// UTF-16 code units stored little-endian in a byte buffer (count units).
std::string Utf16LeToUtf8(const std::uint8_t* bytes, std::size_t units);

// The number of UTF-16 units the text needs, for capacities that the
// program counts in wide characters.
std::size_t Utf16Length(std::string_view text);

// The longest prefix of at most maxBytes bytes that ends on a character
// boundary.
std::string_view TruncateUtf8(std::string_view text, std::size_t maxBytes);

// The longest prefix that needs at most maxUnits UTF-16 units, ending on a
// character boundary: how a text is cut to a capacity counted in wide
// characters.
std::string_view TruncateUtf16Units(std::string_view text, std::size_t maxUnits);

// FAT short names are OEM text: bytes of 0x80 and above are code page 437.
std::string Cp437ToUtf8(std::string_view oemText);

// Lower-cases ASCII letters only; other bytes are kept.
std::string AsciiLower(std::string_view text);

}  // namespace korvane::platform
